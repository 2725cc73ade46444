// Saving a document's bytes without ever losing the old ones: a new file renamed over the old one
// where that keeps everything about the file, else a write in place with a copy of the old
// contents kept aside until the write is done.
#include "FileIO.h"

#include "FileDescriptor.h"
#include "FileErrors.h"
#include "PathParts.h"
#include "RecoveryCopy.h"
#include "UnfinishedSaves.h"
#include "UserFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

// The path whose file a write must change: where a chain of symbolic links leads (also when the
// last link points at no file yet), or the path itself.
std::string ResolveWriteTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link - 1);
        if (length < 0) return target;
        const std::string next(link, static_cast<size_t>(length));
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return target;
}

// Writes the contents from `offset` on (at the current position when it is negative).
bool WriteContents(int fd, const TFileContents& contents, off_t offset) {
    return contents.Produce([&](std::string_view piece) {
        if (!WriteAll(fd, piece, offset)) return false;
        if (offset >= 0) offset += static_cast<off_t>(piece.size());
        return true;
    });
}

TFileContents InOnePiece(std::string_view bytes) {
    return {bytes.size(), [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); }};
}

// A temporary file in `folder`, removed again unless Keep() is called.
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, const std::string& prefix, mode_t mode)
        : path_(folder + "/" + prefix + "XXXXXX"), fd_(::mkostemp(path_.data(), O_CLOEXEC)) {
        if (fd_.get() < 0) {
            path_.clear();
        } else if (::fchmod(fd_.get(), mode) != 0) {
            Remove();
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { Remove(); }

    bool Made() const { return !path_.empty(); }
    int Fd() const { return fd_.get(); }
    const std::string& Path() const { return path_; }
    // Writes, flushes and closes it; false with errno set on a failure.
    bool Finish(const TFileContents& contents) {
        if (!WriteContents(fd_.get(), contents, -1) || ::fsync(fd_.get()) != 0) return false;
        return ::close(fd_.release()) == 0;
    }
    void Keep() { path_.clear(); }
    void Remove() {
        const int error = errno;  // keep the reason of the failure that got us here
        fd_.reset();
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
        errno = error;
    }

private:
    std::string path_;
    FileDescriptor fd_;
};

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

[[noreturn]] void Fail(const std::string& path, int errorNumber) { throw FileCreateError(path, errorNumber); }

// A file that does not exist yet: made under a temporary name and renamed into place, so that no
// half-written file ever carries the name.
void WriteNewFile(const std::string& path, const std::string& target, const TFileContents& bytes) {
    const std::string folder = FolderOf(target);
    TemporaryFile file(folder, ".korvel-", NewFileMode());
    if (!file.Made()) Fail(path, errno);
    if (!file.Finish(bytes)) Fail(path, errno);
    if (::rename(file.Path().c_str(), target.c_str()) != 0) Fail(path, errno);
    file.Keep();
    SyncFolder(folder);
}

// Replaces the file by a new one renamed over it. False, with nothing changed, when the new file
// cannot be made in the folder or cannot be given the old one's owner and group; throws when
// writing it fails.
bool ReplaceByRename(const std::string& path, const std::string& target, const struct stat& old,
                     const TFileContents& bytes) {
    const std::string folder = FolderOf(target);
    TemporaryFile file(folder, ".korvel-", old.st_mode & 07777);
    if (!file.Made()) return false;
    struct stat made {};
    if (::fstat(file.Fd(), &made) != 0) return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(file.Fd(), old.st_uid, old.st_gid) != 0) {
        return false;
    }
    // Changing the owner may have cleared the set-user and set-group bits.
    if (::fchmod(file.Fd(), old.st_mode & 07777) != 0) return false;
    if (!file.Finish(bytes)) Fail(path, errno);
    if (::rename(file.Path().c_str(), target.c_str()) != 0) Fail(path, errno);
    file.Keep();
    SyncFolder(folder);
    return true;
}

// Writes `bytes` over the file's contents from the start and cuts it to their length.
bool Overwrite(int fd, const TFileContents& bytes) {
    return WriteContents(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.Size)) == 0 && ::fsync(fd) == 0;
}

// Rewrites the file itself, through `fd` (open for writing), keeping a copy of its old contents in
// the user's state folder until the new ones are safely written.
void WriteInPlace(const std::string& path, const std::string& target, int fd, const TFileContents& bytes) {
    std::string old;
    {
        const FileDescriptor reader(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        // Without the old contents there is nothing to fall back on.
        if (reader.get() < 0 || !ReadAll(reader.get(), old)) Fail(path, errno);
    }

    std::string folder;
    try {
        folder = EnsurePrivateFolder(SavingFolder());
    } catch (const FileCreateError& error) {
        throw FileCreateError(path, std::string("No copy of the old contents could be kept while it is written in place: ") +
                                        error.what());
    }
    TemporaryFile copy(folder, FileNameOf(target).substr(0, 64) + ".", 0600);
    if (!copy.Made() || !copy.Finish(InOnePiece(old))) {
        const int error = errno;
        throw FileCreateError(path, "No copy of the old contents could be kept in \"" + folder +
                                        "\" while it is written in place. " + SystemErrorText(error));
    }
    // Which file the copy belongs to, said before any byte of the file changes: a program that
    // ends in the middle of the write leaves it for the next start, which offers the copy.
    std::optional<TSaveInProgress> record;
    try {
        record.emplace(TSaveRecord{target, copy.Path(), old.size(), RecoveryChecksum(old), std::time(nullptr)});
    } catch (const FileCreateError& error) {
        throw FileCreateError(path, std::string("No record of the save could be kept while it is written in place: ") +
                                        error.what());
    }

    // Claim the room first, so that a full disk refuses the save before any old byte is touched.
    if (bytes.Size > old.size() &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.Size)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        Fail(path, errno);
    }
    if (Overwrite(fd, bytes)) return;  // the record goes with `record`, then the copy with `copy`

    const int error = errno;
    if (Overwrite(fd, InOnePiece(old))) Fail(path, error);
    copy.Keep();
    record->Keep();
    throw FileCreateError(path, SystemErrorText(error) + " The old contents could not be put back; they are kept in \"" +
                                    copy.Path() + "\".");
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    WriteFileAtomically(path, InOnePiece(bytes));
}

void WriteFileAtomically(const std::string& path, const TFileContents& bytes) {
    if (path.empty()) Fail(path, ENOENT);
    const std::string target = ResolveWriteTarget(path);

    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) Fail(path, errno);
        WriteNewFile(path, target, bytes);
        return;
    }
    if (S_ISDIR(old.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(old.st_mode)) throw FileCreateError(path, "It is not a regular file.");
    // Only a file the user may write is saved: renaming a new file over a read-only one would get
    // round its permissions.
    const FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) Fail(path, errno);
    if (old.st_nlink == 1 && ReplaceByRename(path, target, old, bytes)) return;
    WriteInPlace(path, target, fd.get(), bytes);
}

} // namespace korvel
