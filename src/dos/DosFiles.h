// The program's file handles (the job file table of its PSP, 20 handles): the standard devices
// 0 to 4 and the files it opens in drive C:. Handles made by function 45h or 46h share one open
// file, and with it the file pointer, as in DOS.
#pragma once

#include "DosErrors.h"
#include "FileDescriptor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvel {

enum class TDeviceKind {
    Console,      // CON: keys in, the screen out
    InputStream,  // standard input from a file or a pipe of the host
    OutputStream, // standard output to the host's
    ErrorStream,  // standard error to the host's
    Null,         // AUX and PRN: nothing comes, whatever goes is lost
    DiskFile,
};

enum class TFileAccess : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

struct TOpenFile {
    explicit TOpenFile(TDeviceKind kind, int descriptor = -1, TFileAccess access = TFileAccess::ReadWrite)
        : Kind(kind), Descriptor(descriptor), Access(access) {}

    TDeviceKind Kind;
    FileDescriptor Descriptor; // for a disk file
    TFileAccess Access;

    bool CanRead() const { return Access != TFileAccess::Write; }
    bool CanWrite() const { return Access != TFileAccess::Read; }
};

// An outcome and a count or a position.
struct TFileResult {
    TDosError Error = TDosError::None;
    uint32_t Value = 0;
};

class THandleTable {
public:
    static constexpr uint16_t Size = 20;

    // The handle given, or TooManyOpenFiles.
    TFileResult Add(std::shared_ptr<TOpenFile> file);
    // Nullptr for a handle that is not open.
    std::shared_ptr<TOpenFile> Get(uint16_t handle) const;
    TDosError Close(uint16_t handle);
    TFileResult Duplicate(uint16_t handle);
    TDosError ForceDuplicate(uint16_t handle, uint16_t target);
    void CloseAll();

private:
    std::array<std::shared_ptr<TOpenFile>, Size> handles_;
};

// --- Disk files (the host's calls, with their errors as DOS's) -------------------------------
// Function 3Dh on an existing regular file; 3Ch creates or empties one (`readOnly`: without
// write permission for the user, DOS's read-only attribute).
TFileResult OpenDiskFile(const std::string& hostPath, TFileAccess access, std::shared_ptr<TOpenFile>& file);
TFileResult CreateDiskFile(const std::string& hostPath, bool readOnly, std::shared_ptr<TOpenFile>& file);
// At most `size` bytes from the file pointer on; fewer only at the file's end.
TFileResult ReadDiskFile(TOpenFile& file, size_t size, std::string& bytes);
// Writing no bytes cuts the file at the file pointer, as DOS does.
TFileResult WriteDiskFile(TOpenFile& file, std::string_view bytes);
// `origin` 0 from the start, 1 from the file pointer, 2 from the end; the new pointer.
TFileResult SeekDiskFile(TOpenFile& file, uint8_t origin, int32_t offset);
// The host's errno as DOS's error.
TDosError DosErrorOf(int error);

} // namespace korvel
