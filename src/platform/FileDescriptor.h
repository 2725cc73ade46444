// A file descriptor that is closed when it leaves scope, and whole reads and writes on one.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace korvel {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Reads to the end, appending to `bytes`; false with errno set on a failure.
bool ReadAll(int fd, std::string& bytes);
// Reads `size` bytes from `offset` on into `into`, fewer only where the file ends; answers how
// many, or -1 with errno set on a failure.
ssize_t ReadAt(int fd, char* into, size_t size, off_t offset);
// Writes every byte, from `offset` on (or at the current position when it is negative); false with
// errno set on a failure.
bool WriteAll(int fd, std::string_view bytes, off_t offset = -1);
// Makes the names made, renamed and removed in `folder` last through a power cut; a folder that
// cannot be opened is left so.
void SyncFolder(const std::string& folder);

} // namespace korvel
