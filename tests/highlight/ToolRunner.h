// Runs korvel-highlight as a user does, capturing what it prints and its exit status.
#pragma once

#include <string>
#include <vector>

namespace korvel::test {

struct TToolResult {
    int ExitStatus = -1;
    std::string Out;
    std::string Err;
    long PeakKilobytes = 0;  // the most memory the tool held at once
};

// Runs the tool with `arguments`, `input` on its standard input, in `workingDirectory` (the
// test's own when empty).
TToolResult RunTool(const std::vector<std::string>& arguments, const std::string& input = "",
                    const std::string& workingDirectory = "");

// A fresh empty folder under the system's temporary folder, removed with the object.
class TTemporaryFolder {
public:
    TTemporaryFolder();
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
    ~TTemporaryFolder();

    const std::string& Path() const { return path_; }
    // Writes a file in the folder and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

} // namespace korvel::test
