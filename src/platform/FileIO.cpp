#include "FileIO.h"

#include "FileErrors.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

// Closes a descriptor when it leaves scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    int release() { int fd = fd_; fd_ = -1; return fd; }
    void reset() { if (fd_ >= 0) ::close(fd_); fd_ = -1; }

private:
    int fd_;
};

// The path whose file a write must replace: the target of a symbolic link, or the path itself.
std::string ResolveWriteTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

FileOpenError::FileOpenError(const std::string& path, int errorNumber)
    : FileOpenError(path, SystemErrorText(errorNumber)) {}

FileOpenError::FileOpenError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + path + "\". " + reason) {}

FileCreateError::FileCreateError(const std::string& path, int errorNumber)
    : std::runtime_error("Cannot create file \"" + path + "\". " + SystemErrorText(errorNumber)) {}

std::string SystemErrorText(int errorNumber) {
    std::string text = std::strerror(errorNumber);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadFileBytes(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; such files are refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw FileOpenError(path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileOpenError(path, errno);
    if (S_ISDIR(info.st_mode)) throw FileOpenError(path, EISDIR);
    // A FIFO or a device may never end; only regular files are documents, rules or settings.
    if (!S_ISREG(info.st_mode)) throw FileOpenError(path, "It is not a regular file.");

    std::string bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileOpenError(path, errno);
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) throw FileCreateError(path, ENOENT);
    const std::string target = ResolveWriteTarget(path);

    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode)) throw FileCreateError(path, EISDIR);

    std::string temporary = target + ".korvel-XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileCreateError(path, errno);

    auto fail = [&](int errorNumber) {
        fd.reset();
        ::unlink(temporary.c_str());
        throw FileCreateError(path, errorNumber);
    };

    mode_t mode = 0666;
    if (replacing) {
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd.get(), mode) != 0) fail(errno);
    if (!WriteAll(fd.get(), bytes)) fail(errno);
    if (::fsync(fd.get()) != 0) fail(errno);
    if (::close(fd.release()) != 0) fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail(errno);
}

} // namespace korvel
