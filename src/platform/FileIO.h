// Whole-file reading and atomic writing of byte contents, with the user-facing error messages.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// True when `path` names an existing regular file (a directory of that name does not count).
bool FileExists(const std::string& path);

// The file's bytes, exactly. Throws FileOpenError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Replaces the file's contents with `bytes` so that, whatever happens, the file on disk holds
// either its old or its new contents: the bytes go to a temporary file beside it, which is
// flushed and then renamed over it. A symbolic link is followed, so the link stays a link.
// An existing file keeps its permission bits. Throws FileCreateError on any failure, leaving
// the old file untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace korvel
