#include "DosFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

TFileResult THandleTable::Add(std::shared_ptr<TOpenFile> file) {
    for (uint16_t handle = 0; handle < Size; ++handle) {
        if (handles_[handle]) continue;
        handles_[handle] = std::move(file);
        return {TDosError::None, handle};
    }
    return {TDosError::TooManyOpenFiles};
}

std::shared_ptr<TOpenFile> THandleTable::Get(uint16_t handle) const {
    return handle < Size ? handles_[handle] : nullptr;
}

TDosError THandleTable::Close(uint16_t handle) {
    if (!Get(handle)) return TDosError::InvalidHandle;
    handles_[handle].reset();
    return TDosError::None;
}

TFileResult THandleTable::Duplicate(uint16_t handle) {
    std::shared_ptr<TOpenFile> file = Get(handle);
    if (!file) return {TDosError::InvalidHandle};
    return Add(std::move(file));
}

TDosError THandleTable::ForceDuplicate(uint16_t handle, uint16_t target) {
    std::shared_ptr<TOpenFile> file = Get(handle);
    if (!file || target >= Size) return TDosError::InvalidHandle;
    handles_[target] = std::move(file);
    return TDosError::None;
}

void THandleTable::CloseAll() {
    for (std::shared_ptr<TOpenFile>& handle : handles_) handle.reset();
}

TDosError DosErrorOf(int error) {
    switch (error) {
    case ENOENT: return TDosError::FileNotFound;
    case ENOTDIR: return TDosError::PathNotFound;
    case EMFILE:
    case ENFILE: return TDosError::TooManyOpenFiles;
    case EXDEV: return TDosError::NotSameDevice;
    case EEXIST:
    case ENOTEMPTY: return TDosError::AccessDenied;
    default: return TDosError::AccessDenied;
    }
}

namespace {

// Only regular files: a FIFO would block the machine, a device is none of the program's business.
TFileResult OpenRegular(const std::string& hostPath, int flags, mode_t mode, TFileAccess access,
                        std::shared_ptr<TOpenFile>& file) {
    const int descriptor = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (descriptor < 0) return {DosErrorOf(errno)};
    auto opened = std::make_shared<TOpenFile>(TDeviceKind::DiskFile, descriptor, access);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return {TDosError::AccessDenied};
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status >= 0) ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
    file = std::move(opened);
    return {};
}

} // namespace

TFileResult OpenDiskFile(const std::string& hostPath, TFileAccess access, std::shared_ptr<TOpenFile>& file) {
    const int flags = access == TFileAccess::Read ? O_RDONLY : access == TFileAccess::Write ? O_WRONLY : O_RDWR;
    return OpenRegular(hostPath, flags, 0, access, file);
}

TFileResult CreateDiskFile(const std::string& hostPath, bool readOnly, std::shared_ptr<TOpenFile>& file) {
    // DOS truncates a read-only file only to refuse it.
    if (::access(hostPath.c_str(), F_OK) == 0 && ::access(hostPath.c_str(), W_OK) != 0) return {TDosError::AccessDenied};
    const mode_t mode = readOnly ? 0444 : 0666;
    return OpenRegular(hostPath, O_RDWR | O_CREAT | O_TRUNC, mode, TFileAccess::ReadWrite, file);
}

TFileResult ReadDiskFile(TOpenFile& file, size_t size, std::string& bytes) {
    if (!file.CanRead()) return {TDosError::AccessDenied};
    bytes.assign(size, '\0');
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.Descriptor.get(), bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            bytes.clear();
            return {DosErrorOf(errno)};
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return {TDosError::None, static_cast<uint32_t>(done)};
}

TFileResult WriteDiskFile(TOpenFile& file, std::string_view bytes) {
    if (!file.CanWrite()) return {TDosError::AccessDenied};
    const int descriptor = file.Descriptor.get();
    if (bytes.empty()) {
        const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
        if (position < 0 || ::ftruncate(descriptor, position) != 0) return {DosErrorOf(errno)};
        return {};
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // A full disk writes fewer bytes, which DOS reports as a count, not an error.
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    if (done == 0 && errno != ENOSPC && errno != EFBIG) return {DosErrorOf(errno)};
    return {TDosError::None, static_cast<uint32_t>(done)};
}

TFileResult SeekDiskFile(TOpenFile& file, uint8_t origin, int32_t offset) {
    if (origin > 2) return {TDosError::InvalidFunction};
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const int descriptor = file.Descriptor.get();
    off_t base = 0;
    if (whence != SEEK_SET) base = ::lseek(descriptor, 0, whence);
    // DOS keeps a pointer before the start as a large unsigned one; reads there find nothing.
    const uint32_t target = static_cast<uint32_t>(static_cast<int64_t>(base) + offset);
    if (base < 0 || ::lseek(descriptor, static_cast<off_t>(target), SEEK_SET) < 0) return {DosErrorOf(errno)};
    return {TDosError::None, target};
}

} // namespace korvel
