#include "DirectoryListing.h"

#include "AsciiCase.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <system_error>

namespace korvel {

std::vector<TDirectoryEntry> ListDirectory(const std::string& folder, const std::string& pattern) {
    namespace fs = std::filesystem;
    std::vector<TDirectoryEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        std::error_code statusError; // a broken link is no directory: the error just says so
        const bool isDirectory = it->is_directory(statusError);
        entries.push_back(TDirectoryEntry{std::move(name), isDirectory});
    }
    std::sort(entries.begin(), entries.end(), [](const TDirectoryEntry& a, const TDirectoryEntry& b) {
        const int order = CompareIgnoringCase(a.Name, b.Name);
        return order != 0 ? order < 0 : a.Name < b.Name;
    });
    return entries;
}

} // namespace korvel
