#include "NameLookup.h"

#include "AsciiCase.h"
#include "DirectoryListing.h"

#include <sys/stat.h>

namespace korvel {

namespace {

std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

// A symbolic link counts as what it leads to; a broken one as a file (it can be created).
bool IsDirectory(const std::string& path, bool& exists) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        exists = true;
        return S_ISDIR(info.st_mode);
    }
    exists = ::lstat(path.c_str(), &info) == 0;
    return false;
}

} // namespace

std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name,
                                            bool wantDirectory) {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string exact = Join(folder, name);
    bool exists = false;
    if (IsDirectory(exact, exists) == wantDirectory && exists) return exact;

    for (const TDirectoryEntry& entry : ListDirectory(folder.empty() ? "." : folder, "*")) {
        if (entry.IsDirectory != wantDirectory || !EqualsIgnoringCase(entry.Name, name)) continue;
        return Join(folder, entry.Name);
    }
    return std::nullopt;
}

} // namespace korvel
