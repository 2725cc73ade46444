// Saves in place that did not finish. A save that writes a file in place (FileSaving.cpp) first
// keeps a copy of the file's old contents in the saving folder, then, before the first byte of the
// file changes, a record beside the copy that says which file it belongs to. Once the new
// contents are written and flushed, the record goes, and the copy with it; after a failed write
// whose old contents could not be put back, both stay. While its save goes on, a record is locked
// (flock), and the kernel lets go of the lock however the program ends. So a record that no
// program holds is a save that did not finish: the file may hold part of the new contents and
// part of the old, and the copy is what is left of the old ones.
#pragma once

#include "FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TSaveRecord {
    std::string File;       // the file written in place (where symbolic links led)
    std::string Copy;       // the copy of its old contents, a full path
    uint64_t Length = 0;    // of the old contents
    uint64_t Checksum = 0;  // of the old contents, as RecoveryChecksum sums them
    int64_t Started = 0;    // when the save began, in seconds since 1970

    bool operator==(const TSaveRecord&) const = default;
};

// Where the copies and records live: $XDG_STATE_HOME/korvel/saving (not created).
std::string SavingFolder();

std::string FormatSaveRecord(const TSaveRecord& record);
// nullopt when `contents` is not a whole record.
std::optional<TSaveRecord> ParseSaveRecord(std::string_view contents);

// The record of a save that goes on: written, flushed and locked beside its copy when made;
// removed when it goes, unless kept.
class TSaveInProgress {
public:
    // Throws FileCreateError when the record cannot be written; nothing is left then.
    explicit TSaveInProgress(const TSaveRecord& record);
    ~TSaveInProgress();
    TSaveInProgress(const TSaveInProgress&) = delete;
    TSaveInProgress& operator=(const TSaveInProgress&) = delete;

    // The save failed and its copy stays: the record stays too, for the next start to offer.
    void Keep() { path_.clear(); }

private:
    std::string path_;
    FileDescriptor lock_;
};

// A record that no running save holds, taken (locked) for the caller.
class TUnfinishedSave {
public:
    // The records in `folder` that no running save holds, in order of their names, each locked
    // for the caller now; one that cannot be read comes without a record.
    static std::vector<std::unique_ptr<TUnfinishedSave>> Take(const std::string& folder);

    TUnfinishedSave(const TUnfinishedSave&) = delete;
    TUnfinishedSave& operator=(const TUnfinishedSave&) = delete;

    const std::string& Path() const { return path_; }
    // nullopt when the record cannot be read.
    const std::optional<TSaveRecord>& Record() const { return record_; }

    // What is left of the old contents: the copy, as long as the record says and with its sum.
    enum class TCopyState { Intact, Missing, Damaged };
    TCopyState CopyState() const;
    // What the file holds now.
    enum class TFileState { Missing, OldContents, Changed };
    TFileState FileState() const;

    // Writes the copy back over the file (as any save does), then removes the record and the
    // copy. Throws FileOpenError (a copy that is not intact) or FileCreateError, and then
    // leaves both.
    void PutBack();
    // Removes the record, so that no start offers the copy again; the copy too when asked.
    void Forget(bool removeCopy);
    // Moves a record that cannot be read out of the way of later starts, keeping it; answers
    // where it is now.
    std::string SetAside();

private:
    TUnfinishedSave(std::string path, int lock, std::optional<TSaveRecord> record)
        : path_(std::move(path)), lock_(lock), record_(std::move(record)) {}
    // The copy's bytes when it is intact.
    std::optional<std::string> IntactCopy(TCopyState& state) const;

    std::string path_;
    FileDescriptor lock_;
    std::optional<TSaveRecord> record_;
};

} // namespace korvel
