#include "UserFolders.h"

#include "FileErrors.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/tmp";
}

std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // Relative values are invalid by the XDG rules and must be ignored.
    std::string base = value != nullptr && value[0] == '/' ? std::string(value) : HomeFolder() + fallbackUnderHome;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/korvel";
}

} // namespace

std::string EnsurePrivateFolder(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) throw FileCreateError(path, errno);
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw FileCreateError(path, errno);
    if (!S_ISDIR(info.st_mode)) throw FileCreateError(path, ENOTDIR);
    return path;
}

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string UserStateFolder() { return XdgFolder("XDG_STATE_HOME", "/.local/state"); }

std::string EnsureUserConfigFolder() { return EnsurePrivateFolder(UserConfigFolder()); }
std::string EnsureUserStateFolder() { return EnsurePrivateFolder(UserStateFolder()); }

} // namespace korvel
