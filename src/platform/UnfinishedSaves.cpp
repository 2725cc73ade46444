#include "UnfinishedSaves.h"

#include "DirectoryListing.h"
#include "FileErrors.h"
#include "FileIO.h"
#include "HeaderFields.h"
#include "PathParts.h"
#include "RecoveryCopy.h"
#include "UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

constexpr std::string_view FirstLine = "Korvel save in progress 1\n";
constexpr std::string_view RecordExtension = ".korvel-saving";
// Records this version cannot read are renamed so; no start looks at them again.
constexpr std::string_view SetAsideExtension = ".unreadable";
// The largest record read: a record is a few lines, and anything larger is no record.
constexpr size_t LongestRecord = 64 * 1024;

// Whether `fd` is still the file at `path`: a record removed by the save that held it, between
// our opening it and our lock, is no leftover.
bool StillThere(int fd, const std::string& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

std::string SavingFolder() { return UserStateFolder() + "/saving"; }

std::string FormatSaveRecord(const TSaveRecord& record) {
    std::string text(FirstLine);
    text += "File: " + EncodeHeaderValue(record.File) + "\n";
    text += "Copy: " + EncodeHeaderValue(record.Copy) + "\n";
    text += "Length: " + std::to_string(record.Length) + "\n";
    text += "Checksum: " + HexHeaderNumber(record.Checksum) + "\n";
    text += "Started: " + std::to_string(record.Started) + "\n\n";
    return text;
}

std::optional<TSaveRecord> ParseSaveRecord(std::string_view contents) {
    if (contents.substr(0, FirstLine.size()) != FirstLine) return std::nullopt;
    size_t pos = FirstLine.size();
    std::optional<std::string> file, copy;
    std::optional<uint64_t> length, checksum, started;
    for (;;) {
        std::string_view key, value;
        const THeaderLine line = ReadHeaderLine(contents, pos, key, value);
        if (line == THeaderLine::End) break;
        if (line != THeaderLine::Field) return std::nullopt;
        // Keys this version does not know are left alone, for records of later versions.
        if (key == "File") file = DecodeHeaderValue(value);
        if (key == "Copy") copy = DecodeHeaderValue(value);
        if (key == "Length") length = ParseHeaderNumber(value, 10);
        if (key == "Checksum") checksum = ParseHeaderNumber(value, 16);
        if (key == "Started") started = ParseHeaderNumber(value, 10);
    }
    if (pos != contents.size() || !file || !copy || !length || !checksum || !started) return std::nullopt;
    if (file->empty() || copy->empty()) return std::nullopt;
    return TSaveRecord{*file, *copy, *length, *checksum, static_cast<int64_t>(*started)};
}

namespace {

// Writes the record beside its copy, flushed and locked, and answers the lock; `path` becomes its
// path. Made and locked under a hidden name, then given its own, so that no other program ever
// finds it unlocked while its save goes on.
int WriteLockedRecord(const TSaveRecord& record, std::string& path) {
    const std::string folder = FolderOf(record.Copy);
    const std::string named = record.Copy + std::string(RecordExtension);
    std::string made = folder + "/.record-XXXXXX";
    FileDescriptor fd(::mkostemp(made.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileCreateError(named, errno);
    if (::flock(fd.get(), LOCK_EX) != 0 || !WriteAll(fd.get(), FormatSaveRecord(record)) || ::fsync(fd.get()) != 0 ||
        ::rename(made.c_str(), named.c_str()) != 0) {
        const int error = errno;
        ::unlink(made.c_str());
        throw FileCreateError(named, error);
    }
    SyncFolder(folder);
    path = named;
    return fd.release();
}

} // namespace

TSaveInProgress::TSaveInProgress(const TSaveRecord& record) : lock_(WriteLockedRecord(record, path_)) {}

TSaveInProgress::~TSaveInProgress() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    // Gone for good, so that a power cut never brings back the record of a finished save.
    SyncFolder(FolderOf(path_));
}

std::vector<std::unique_ptr<TUnfinishedSave>> TUnfinishedSave::Take(const std::string& folder) {
    std::vector<std::unique_ptr<TUnfinishedSave>> saves;
    for (const TDirectoryEntry& entry : ListDirectory(folder, "*" + std::string(RecordExtension))) {
        if (entry.IsDirectory) continue;
        const std::string path = folder + "/" + entry.Name;
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !StillThere(fd.get(), path)) continue;
        struct stat info {};
        std::string contents;
        const bool read = ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
                          static_cast<size_t>(info.st_size) <= LongestRecord && ReadAll(fd.get(), contents);
        std::optional<TSaveRecord> record = read ? ParseSaveRecord(contents) : std::nullopt;
        saves.push_back(std::unique_ptr<TUnfinishedSave>(new TUnfinishedSave(path, fd.release(), std::move(record))));
    }
    return saves;
}

std::optional<std::string> TUnfinishedSave::IntactCopy(TCopyState& state) const {
    state = TCopyState::Damaged;
    if (!record_) return std::nullopt;
    struct stat info {};
    if (::lstat(record_->Copy.c_str(), &info) != 0 && errno == ENOENT) {
        state = TCopyState::Missing;
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(record_->Copy);
    } catch (const FileOpenError&) {
        return std::nullopt;
    }
    if (bytes.size() != record_->Length || RecoveryChecksum(bytes) != record_->Checksum) return std::nullopt;
    state = TCopyState::Intact;
    return bytes;
}

TUnfinishedSave::TCopyState TUnfinishedSave::CopyState() const {
    TCopyState state = TCopyState::Damaged;
    IntactCopy(state);
    return state;
}

TUnfinishedSave::TFileState TUnfinishedSave::FileState() const {
    if (!record_ || !FileExists(record_->File)) return TFileState::Missing;
    TCopyState state = TCopyState::Damaged;
    const std::optional<std::string> old = IntactCopy(state);
    try {
        if (old && ReadFileBytes(record_->File) == *old) return TFileState::OldContents;
    } catch (const FileOpenError&) {
    }
    return TFileState::Changed;
}

void TUnfinishedSave::PutBack() {
    TCopyState state = TCopyState::Damaged;
    const std::optional<std::string> old = IntactCopy(state);
    if (!old) {
        const std::string copy = record_ ? record_->Copy : path_;
        throw FileOpenError(copy, state == TCopyState::Missing ? SystemErrorText(ENOENT) : "It is damaged.");
    }
    WriteFileAtomically(record_->File, *old);
    Forget(true);
}

void TUnfinishedSave::Forget(bool removeCopy) {
    ::unlink(path_.c_str());
    if (removeCopy && record_) ::unlink(record_->Copy.c_str());
    SyncFolder(FolderOf(path_));
}

std::string TUnfinishedSave::SetAside() {
    const std::string aside = path_ + std::string(SetAsideExtension);
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) return path_;
    path_ = aside;
    return aside;
}

} // namespace korvel
