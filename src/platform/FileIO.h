// Whole-file reading and atomic writing of byte contents, with the user-facing error messages.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvel {

// True when `path` names an existing regular file (a directory of that name does not count).
bool FileExists(const std::string& path);

// The file's bytes, exactly. Throws FileOpenError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);
// Opens a regular file for reading, answering its descriptor and, in `size`, its size; throws
// FileOpenError as ReadFileBytes does.
int OpenRegularFileForReading(const std::string& path, size_t& size);

// Replaces the file's contents with `bytes` so that a failure leaves the old contents on disk.
// Usually the bytes go to a temporary file beside it (a short name, so that names near the length
// limit work), which is flushed and renamed over it. A file that cannot be replaced that way is
// written in place: when its folder takes no new file, when it has other hard links (they stay
// linked), or when the new file could not get its owner and group. In place, a copy of the old
// contents is kept in the user's state folder until the write is done, and written back after a
// failure. A symbolic link is followed, so the link stays a link. Permissions, owner and group
// stay. A file the user may not write is refused, never replaced. Throws FileCreateError on any
// failure; its message says where the old contents are kept when they could not be put back.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Bytes to write that are not in one piece (a large text's blocks): `Size` bytes in all, which
// `Produce` hands, piece by piece and in order, to the function it is given; that function is
// false after a failed write, and Produce then stops and is false too.
struct TFileContents {
    size_t Size = 0;
    std::function<bool(const std::function<bool(std::string_view piece)>& write)> Produce;
};
void WriteFileAtomically(const std::string& path, const TFileContents& contents);

} // namespace korvel
