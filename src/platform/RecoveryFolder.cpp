#include "RecoveryFolder.h"

#include "FileErrors.h"
#include "PathParts.h"
#include "RecoveryCopy.h"
#include "UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

constexpr const char* LockName = "lock";
constexpr std::string_view RunPrefix = "run-";
constexpr std::string_view NewRunPrefix = ".new-";  // a folder being made, not yet locked

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Opens and locks the lock file in `folder`; -1 when another program holds it or it cannot be had.
int Lock(const std::string& folder, bool create) {
    FileDescriptor fd(::open((folder + "/" + LockName).c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return -1;
    return fd.release();
}

} // namespace

std::string TRecoveryFolder::Root() { return UserStateFolder() + "/recovery"; }

std::unique_ptr<TRecoveryFolder> TRecoveryFolder::Create(const std::string& root) {
    EnsurePrivateFolder(root);
    for (;;) {
        // Locked under a name no other program takes for a run's folder, then renamed to one.
        std::string made = root + "/" + std::string(NewRunPrefix) + "XXXXXX";
        if (::mkdtemp(made.data()) == nullptr) throw FileCreateError(made, errno);
        FileDescriptor lock(Lock(made, true));
        if (lock.get() < 0) {
            const int error = errno;
            ::rmdir(made.c_str());
            throw FileCreateError(made, error);
        }
        const std::string path = root + "/" + std::string(RunPrefix) + made.substr(made.size() - 6);
        if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            return std::unique_ptr<TRecoveryFolder>(new TRecoveryFolder(path, lock.release()));
        }
        const int error = errno;
        ::unlink((made + "/" + LockName).c_str());
        ::rmdir(made.c_str());
        if (error != EEXIST) throw FileCreateError(path, error);
    }
}

std::vector<std::unique_ptr<TRecoveryFolder>> TRecoveryFolder::TakeLeftovers(const std::string& root) {
    std::vector<std::unique_ptr<TRecoveryFolder>> leftovers;
    for (const std::string& name : NamesIn(root)) {
        if (name.compare(0, RunPrefix.size(), RunPrefix) != 0) continue;
        const std::string path = root + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        const int lock = Lock(path, true);
        if (lock >= 0) leftovers.push_back(std::unique_ptr<TRecoveryFolder>(new TRecoveryFolder(path, lock)));
    }
    return leftovers;
}

std::vector<std::string> TRecoveryFolder::Copies() const {
    std::vector<std::string> copies;
    for (const std::string& name : NamesIn(path_)) {
        if (EndsWith(name, RecoveryCopyExtension)) copies.push_back(PathOf(name));
    }
    return copies;
}

void TRecoveryFolder::RemoveIfEmpty() {
    if (!Copies().empty()) return;
    for (const std::string& name : NamesIn(path_)) ::unlink(PathOf(name).c_str());
    ::rmdir(path_.c_str());
}

std::string TRecoveryFolder::KeepDamaged(const std::string& root, const std::string& copy) {
    const std::string folder = root + "/damaged";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return copy;
    // The run's folder and the copy's name, so that copies of different runs keep apart.
    const std::string kept = folder + "/" + FileNameOf(FolderOf(copy)) + "-" + FileNameOf(copy);
    return ::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0 ? kept : copy;
}

} // namespace korvel
