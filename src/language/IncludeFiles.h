// INCLUDE files: found as the build finds them, read and indexed once, and read again when they
// change on disk. The build finds a name from the document's folder with letter case ignored, so
// "io.inc", "IO.INC", "lib\io.inc", "..\common\io.inc", "C:\SRC\IO.INC" and long or Cyrillic
// names all name the files the user means (see FindIncludedFile).
//
// Threading: a TIncludeFiles is used by one thread at a time; the files it hands out never
// change and may be read anywhere.
#pragma once

#include "ProgramFile.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The file an INCLUDE of `name` in the program of `documentPath` (the document the build
// assembles; an empty path stands for the working folder) reads, or nullopt when there is none.
std::optional<std::string> FindIncludeFile(const std::string& documentPath, std::string_view name);

// What tells one version of a file from another without reading it.
struct TFileStamp {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    long long Size = -1;
    long long ModifiedNanoseconds = 0;
    long long ChangedNanoseconds = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file at `path`; nullopt when there is no such file.
std::optional<TFileStamp> StampOf(const std::string& path);

class TIncludeFiles : public IIncludeSource {
public:
    // The open document at the file's path stands for it, unsaved text and all, until closed.
    void SetOpenDocument(std::shared_ptr<const TProgramFile> file);
    void CloseDocument(const std::string& path);

    // An open document of that path, else the file read from disk (read and indexed at the first
    // call, then kept); null when it cannot be read (the reason is not kept: an include that
    // cannot be read is reported by the program as such).
    std::shared_ptr<const TProgramFile> Open(const std::string& path) override;

    // Compares every file read from disk with its stamp: reads again those that changed and
    // forgets those gone. Returns the paths that changed or went. The caller decides when (on
    // focus, on a timer, before a query).
    std::vector<std::string> Refresh();

    size_t CachedFileCount() const { return disk_.size(); }

private:
    struct TDiskFile {
        TFileStamp Stamp;
        std::shared_ptr<const TProgramFile> File;
    };

    static std::string Key(const std::string& path);
    static std::shared_ptr<const TProgramFile> Read(const std::string& path, TFileStamp& stamp);

    std::map<std::string, TDiskFile> disk_;  // by the file's real path
    std::map<std::string, std::shared_ptr<const TProgramFile>> open_;
};

} // namespace korvel
