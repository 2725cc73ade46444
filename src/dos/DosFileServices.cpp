// DOS's functions on files and folders (INT 21h functions 1Ah, 2Fh, 3Bh to 47h, 4Eh, 4Fh, 56h),
// in drive C:, the program's folder.
#include "MachineState.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

constexpr size_t PathRoom = 128;

TServiceResult Answer(TRegisters& r, TDosError error) {
    if (error == TDosError::None) {
        Succeed(r);
    } else {
        Fail(r, error);
    }
    return TServiceResult::Done;
}

TServiceResult Answer(TRegisters& r, const TFileResult& result) {
    if (result.Error == TDosError::None) r.SetAx(static_cast<uint16_t>(result.Value));
    return Answer(r, result.Error);
}

// A path the program passes, zero-terminated; nullopt when it is longer than DOS takes.
std::optional<std::string> PathAt(const TMachineState& m, uint16_t segment, uint16_t offset) {
    return m.Memory.ReadZeroTerminated(segment, offset, PathRoom);
}

TServiceResult Open(TMachineState& m, TRegisters& r, bool create) {
    const std::optional<std::string> path = PathAt(m, r.Ds, r.Dx());
    if (!path) return Answer(r, TDosError::PathNotFound);
    const TDosPath target = m.Drive->Resolve(*path);
    std::shared_ptr<TOpenFile> file;
    TFileResult opened;
    if (create) {
        if ((r.Cx() & (AttributeVolume | AttributeDirectory)) != 0) return Answer(r, TDosError::AccessDenied);
        if (target.Error == TDosError::FileNotFound) return Answer(r, TDosError::PathNotFound);
        if (target.Error != TDosError::None) return Answer(r, target.Error);
        if (target.IsDirectory) return Answer(r, TDosError::AccessDenied);
        opened = CreateDiskFile(target.Host, (r.Cx() & AttributeReadOnly) != 0, file);
    } else {
        const uint8_t access = r.Al() & 0x07;
        if (access > 2) return Answer(r, TDosError::InvalidAccessCode);
        if (target.Error != TDosError::None) return Answer(r, target.Error);
        if (!target.Exists) return Answer(r, TDosError::FileNotFound);
        if (target.IsDirectory) return Answer(r, TDosError::AccessDenied);
        opened = OpenDiskFile(target.Host, static_cast<TFileAccess>(access), file);
    }
    if (opened.Error != TDosError::None) return Answer(r, opened.Error);
    return Answer(r, m.Handles.Add(std::move(file)));
}

TServiceResult Read(TMachineState& m, TRegisters& r) {
    std::string bytes;
    TFileResult result;
    const TServiceResult service = ReadHandle(m, r.Bx(), r.Cx(), bytes, result);
    if (service != TServiceResult::Done) return service;
    if (result.Error == TDosError::None) m.Memory.WriteInSegment(r.Ds, r.Dx(), bytes);
    return Answer(r, result);
}

TServiceResult Seek(TMachineState& m, TRegisters& r) {
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(r.Bx());
    if (!file) return Answer(r, TDosError::InvalidHandle);
    if (r.Al() > 2) return Answer(r, TDosError::InvalidFunction);
    TFileResult result{TDosError::None, 0}; // devices stay at 0
    if (file->Kind == TDeviceKind::DiskFile) {
        const auto offset = static_cast<int32_t>((static_cast<uint32_t>(r.Cx()) << 16) | r.Dx());
        result = SeekDiskFile(*file, r.Al(), offset);
    }
    if (result.Error == TDosError::None) r.SetDx(static_cast<uint16_t>(result.Value >> 16));
    return Answer(r, result);
}

TServiceResult Delete(TMachineState& m, TRegisters& r) {
    const std::optional<std::string> path = PathAt(m, r.Ds, r.Dx());
    if (!path) return Answer(r, TDosError::PathNotFound);
    const TDosPath target = m.Drive->Resolve(*path);
    if (target.Error != TDosError::None) return Answer(r, target.Error);
    if (!target.Exists) return Answer(r, TDosError::FileNotFound);
    // A read-only file, like a folder, is not DOS's to delete.
    if (target.IsDirectory || ::access(target.Host.c_str(), W_OK) != 0) return Answer(r, TDosError::AccessDenied);
    if (::unlink(target.Host.c_str()) != 0) return Answer(r, DosErrorOf(errno));
    return Answer(r, TDosError::None);
}

TServiceResult Rename(TMachineState& m, TRegisters& r) {
    const std::optional<std::string> from = PathAt(m, r.Ds, r.Dx());
    const std::optional<std::string> to = PathAt(m, r.Es, r.Di());
    if (!from || !to) return Answer(r, TDosError::PathNotFound);
    const TDosPath source = m.Drive->Resolve(*from);
    if (source.Error != TDosError::None) return Answer(r, source.Error);
    if (!source.Exists) return Answer(r, TDosError::FileNotFound);
    const TDosPath target = m.Drive->Resolve(*to);
    if (target.Error == TDosError::FileNotFound) return Answer(r, TDosError::AccessDenied);
    if (target.Error != TDosError::None) return Answer(r, target.Error);
    if (target.Exists || source.IsDirectory) return Answer(r, TDosError::AccessDenied);
    if (::rename(source.Host.c_str(), target.Host.c_str()) != 0) return Answer(r, DosErrorOf(errno));
    return Answer(r, TDosError::None);
}

TServiceResult DeviceInformation(TMachineState& m, TRegisters& r) {
    if (r.Al() != 0x00) return m.EndUnsupported(0x21, r.Ax());
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(r.Bx());
    if (!file) return Answer(r, TDosError::InvalidHandle);
    uint16_t information = 0x0002; // a file on drive C:
    if (file->Kind == TDeviceKind::Console) information = 0x80D3; // a device: the console's input and output
    if (file->Kind == TDeviceKind::Null) information = 0x8084;
    r.SetDx(information);
    r.SetAx(information);
    return Answer(r, TDosError::None);
}

TServiceResult CurrentDirectory(TMachineState& m, TRegisters& r) {
    if (r.Dl() != 0 && r.Dl() != 3) return Answer(r, TDosError::InvalidDrive);
    m.Memory.WriteInSegment(r.Ds, r.Si(), m.Drive->CurrentDirectory() + '\0');
    r.SetAx(0x0100);
    return Answer(r, TDosError::None);
}

} // namespace

std::optional<TServiceResult> DosFileFunction(TMachineState& m, TRegisters& r) {
    switch (r.Ah()) {
    case 0x1A:
        m.TransferArea = {r.Ds, r.Dx()};
        return TServiceResult::Done;
    case 0x2F:
        r.Es = m.TransferArea.Segment;
        r.SetBx(m.TransferArea.Offset);
        return TServiceResult::Done;
    case 0x3B: {
        const std::optional<std::string> path = PathAt(m, r.Ds, r.Dx());
        return Answer(r, path ? m.Drive->ChangeDirectory(*path) : TDosError::PathNotFound);
    }
    case 0x3C:
        return Open(m, r, true);
    case 0x3D:
        return Open(m, r, false);
    case 0x3E:
        return Answer(r, m.Handles.Close(r.Bx()));
    case 0x3F:
        return Read(m, r);
    case 0x40: {
        const std::string bytes = m.Memory.ReadInSegment(r.Ds, r.Dx(), r.Cx());
        return Answer(r, WriteHandle(m, r.Bx(), bytes));
    }
    case 0x41:
        return Delete(m, r);
    case 0x42:
        return Seek(m, r);
    case 0x44:
        return DeviceInformation(m, r);
    case 0x45:
        return Answer(r, m.Handles.Duplicate(r.Bx()));
    case 0x46:
        return Answer(r, m.Handles.ForceDuplicate(r.Bx(), r.Cx()));
    case 0x47:
        return CurrentDirectory(m, r);
    case 0x4E: {
        const std::optional<std::string> path = PathAt(m, r.Ds, r.Dx());
        if (!path) return Answer(r, TDosError::PathNotFound);
        const TDosError error = m.Searches.First(*m.Drive, *path, static_cast<uint8_t>(r.Cx()), m.Memory, m.TransferArea.Linear());
        if (error == TDosError::None) r.SetAx(0);
        return Answer(r, error);
    }
    case 0x4F: {
        const TDosError error = m.Searches.Next(m.Memory, m.TransferArea.Linear());
        if (error == TDosError::None) r.SetAx(0);
        return Answer(r, error);
    }
    case 0x56:
        return Rename(m, r);
    default:
        return std::nullopt;
    }
}

} // namespace korvel
