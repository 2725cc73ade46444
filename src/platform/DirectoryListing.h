// Enumeration of a folder's entries, the way the template library scans "./Templates/*.ini".
#pragma once

#include <string>
#include <vector>

namespace korvel {

struct TDirectoryEntry {
    std::string Name;  // the entry's name, without the folder
    bool IsDirectory;  // a directory, or a symbolic link that leads to one
};

// The entries of `folder` whose names match the shell wildcard `pattern` ("*.ini"): files,
// symbolic links (also broken ones), directories and every other kind, hidden names included (a
// leading dot is matched by "*" like any other character). Matching is case-sensitive, like the
// file system, so a name can be opened by the path built from it. "." and ".." are never listed.
//
// Sorted by name without regard to ASCII letter case, then byte by byte, so that the order is
// stable and natural whatever order the file system keeps. A folder that is missing or cannot be
// read gives an empty list; a scan that fails midway gives the entries met before the failure.
std::vector<TDirectoryEntry> ListDirectory(const std::string& folder, const std::string& pattern);

} // namespace korvel
