// Errors raised when a file cannot be opened, read or written. Their messages are the ones the
// user sees in the error box, so they are built in one place.
#pragma once

#include <stdexcept>
#include <string>

namespace korvel {

// "Cannot open file "<path>". <reason>"
class FileOpenError : public std::runtime_error {
public:
    FileOpenError(const std::string& path, int errorNumber);
    FileOpenError(const std::string& path, const std::string& reason);
};

// "Cannot create file "<path>". <reason>"
class FileCreateError : public std::runtime_error {
public:
    FileCreateError(const std::string& path, int errorNumber);
    FileCreateError(const std::string& path, const std::string& reason);
};

// The system's reason for an errno value, as one sentence without a trailing newline.
std::string SystemErrorText(int errorNumber);

} // namespace korvel
