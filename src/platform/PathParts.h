// The folder and the name parts of a path, as text (no file system access).
#pragma once

#include <string>

namespace korvel {

// The folder part of a path ("." when there is none, "/" for a name in the root) and the name part.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

} // namespace korvel
