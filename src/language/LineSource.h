// Where the program model reads a document's lines from: the editor's text on the user-interface
// thread, a copy of it on a worker, or a file's bytes. The model never keeps the text of an open
// document; it reads the lines it needs when it is built or edited, and for hints.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class ILineSource {
public:
    virtual ~ILineSource() = default;
    virtual int LineCount() const = 0;
    // The bytes of a line without its break; valid until the next call on the same thread, or
    // until the text changes.
    virtual std::string_view Line(int line) const = 0;
};

// The lines of bytes held by the source itself (an INCLUDE file read from disk, a text copied for
// a worker), split at CR LF, LF or CR as a document splits them. Lines may be read on any number
// of threads at once.
class TBytesLineSource : public ILineSource {
public:
    explicit TBytesLineSource(std::string bytes);

    int LineCount() const override { return static_cast<int>(starts_.size()); }
    std::string_view Line(int line) const override;

private:
    std::string bytes_;
    std::vector<size_t> starts_;  // where each line starts and ends
    std::vector<size_t> ends_;
};

} // namespace korvel
