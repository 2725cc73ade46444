#include "PrivateFolder.h"

#include "DirectoryListing.h"
#include "FileDescriptor.h"
#include "FileErrors.h"
#include "FileIO.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace korvel {

namespace {

// A folder's name while it is made, before it is locked, and once it is.
constexpr std::string_view NewFolderPrefix = ".korvel-new-";
constexpr std::string_view FolderPrefix = "korvel-build-";
// A folder still being made is left alone this long: its maker may be about to lock it.
constexpr time_t NewFolderGraceSeconds = 60;

std::string BaseFolder() {
    const char* temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && temporary[0] == '/' && IsPlainAsciiPath(temporary)) {
        std::string base = temporary;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return base;
    }
    return "/tmp";
}

// Opens and locks the folder; -1 when another Korvel holds it or it cannot be had. The kernel lets
// go of the lock when the holder ends in any way, killed or not.
int LockFolder(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return -1;
    return fd.release();
}

// Makes a locked folder under `base`, its path in `path`; the lock's descriptor.
int MakeLockedFolder(const std::string& base, std::string& path) {
    for (;;) {
        // Locked under a name no leftover search takes, then renamed to one it does.
        std::string made = base + "/" + std::string(NewFolderPrefix) + "XXXXXX";
        if (::mkdtemp(made.data()) == nullptr) throw FileCreateError(made, errno);
        FileDescriptor lock(LockFolder(made));
        if (lock.get() < 0) {
            const int error = errno;
            ::rmdir(made.c_str());
            throw FileCreateError(made, error);
        }
        path = base + "/" + std::string(FolderPrefix) + made.substr(made.size() - 6);
        if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return lock.release();
        const int error = errno;
        ::rmdir(made.c_str());
        if (error != EEXIST) throw FileCreateError(path, error);
    }
}

} // namespace

bool IsPlainAsciiPath(std::string_view path) {
    if (path.empty()) return false;
    for (const char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

TPrivateFolder::TPrivateFolder() : lock_(MakeLockedFolder(BaseFolder(), path_)) {}

TPrivateFolder::~TPrivateFolder() {
    // remove_all deletes a symbolic link itself and never what it points to, so the user's
    // folders and tools linked in here are safe. The lock goes after the folder.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void RemoveAbandonedPrivateFolders() {
    const std::string base = BaseFolder();
    const time_t now = ::time(nullptr);
    for (const TDirectoryEntry& entry : ListDirectory(base, "*korvel-*")) {
        const bool made = entry.Name.compare(0, FolderPrefix.size(), FolderPrefix) == 0;
        const bool making = entry.Name.compare(0, NewFolderPrefix.size(), NewFolderPrefix) == 0;
        if (!made && !making) continue;
        const std::string path = base + "/" + entry.Name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        if (making && now - info.st_mtime < NewFolderGraceSeconds) continue;
        const FileDescriptor lock(LockFolder(path));
        if (lock.get() < 0) continue; // a Korvel that runs holds it
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

std::string TPrivateFolder::PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

void TPrivateFolder::Link(std::string_view name, const std::string& target) const {
    const std::string path = PathOf(name);
    if (::symlink(target.c_str(), path.c_str()) != 0) throw FileCreateError(path, errno);
}

void TPrivateFolder::Write(std::string_view name, std::string_view bytes) const {
    // A scratch file for one run: no need to wait for the disk as a document's save does.
    const std::string path = PathOf(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw FileCreateError(path, errno);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            ::close(fd);
            throw FileCreateError(path, error);
        }
        written += static_cast<size_t>(count);
    }
    if (::close(fd) != 0) throw FileCreateError(path, errno);
}

void TPrivateFolder::MakeFolder(std::string_view name) const {
    const std::string path = PathOf(name);
    if (::mkdir(path.c_str(), 0700) != 0) throw FileCreateError(path, errno);
}

std::optional<std::string> TPrivateFolder::Read(std::string_view name) const {
    const std::string path = PathOf(name);
    if (!FileExists(path)) return std::nullopt;
    try {
        return ReadFileBytes(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace korvel
