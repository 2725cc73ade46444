#include "DataFiles.h"

#include "NameLookup.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvel {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TDataFiles::TDataFiles(std::string workspace, std::string installed)
    : workspace_(std::move(workspace)), installed_(std::move(installed)) {}

std::string TDataFiles::Find(std::string_view name, bool folder) const {
    if (std::optional<std::string> found = FindIgnoringCase(workspace_, name, folder)) return *found;
    if (!installed_.empty()) {
        if (std::optional<std::string> found = FindIgnoringCase(installed_, name, folder)) return *found;
    }
    return DataFilePath(workspace_, name);
}

std::string TDataFiles::File(std::string_view name) const { return Find(name, false); }

std::string TDataFiles::Folder(std::string_view name) const {
    std::string path = Find(name, true);
    if (path.back() != '/') path += '/';
    return path;
}

std::string InstalledDataFolder(const std::string& programPath) {
    const size_t slash = programPath.rfind('/');
    if (slash != std::string::npos) {
        const std::string besideProgram = programPath.substr(0, slash + 1) + KORVEL_DATA_FROM_BIN;
        if (IsFolder(besideProgram)) return besideProgram;
    }
    return IsFolder(KORVEL_INSTALLED_DATA) ? KORVEL_INSTALLED_DATA : std::string();
}

std::string RunningProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
    return std::string(path, static_cast<size_t>(length));
}

} // namespace korvel
