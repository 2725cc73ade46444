#include "FileIO.h"

#include "FileDescriptor.h"
#include "FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

bool ReadAll(int fd, std::string& bytes) {
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

ssize_t ReadAt(int fd, char* into, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written =
            offset < 0 ? ::write(fd, bytes.data(), bytes.size()) : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        if (offset >= 0) offset += written;
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

FileOpenError::FileOpenError(const std::string& path, int errorNumber)
    : FileOpenError(path, SystemErrorText(errorNumber)) {}

FileOpenError::FileOpenError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + path + "\". " + reason) {}

FileCreateError::FileCreateError(const std::string& path, int errorNumber)
    : FileCreateError(path, SystemErrorText(errorNumber)) {}

FileCreateError::FileCreateError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot create file \"" + path + "\". " + reason) {}

std::string SystemErrorText(int errorNumber) {
    std::string text = std::strerror(errorNumber);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int OpenRegularFileForReading(const std::string& path, size_t& size) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; such files are refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw FileOpenError(path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileOpenError(path, errno);
    if (S_ISDIR(info.st_mode)) throw FileOpenError(path, EISDIR);
    // A FIFO or a device may never end; only regular files are documents, rules or settings.
    if (!S_ISREG(info.st_mode)) throw FileOpenError(path, "It is not a regular file.");
    size = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
    return fd.release();
}

std::string ReadFileBytes(const std::string& path) {
    size_t size = 0;
    FileDescriptor fd(OpenRegularFileForReading(path, size));
    std::string bytes;
    if (size > 0) bytes.reserve(size);
    if (!ReadAll(fd.get(), bytes)) throw FileOpenError(path, errno);
    return bytes;
}

} // namespace korvel
