// The files a build hands to the tools: the document and every file it includes, and theirs in
// turn. Each gets a short name in the private folder and a copy whose INCLUDE lines name those
// short names instead of the names the source gives (nothing else changes, lines stay where they
// are, so messages keep their line numbers). The user's files are only read.
//
// Included files are followed level by level with a list of files still to read (no recursion),
// at most MaximumDepth levels deep; a file included again, or including itself, keeps the name
// it was given. A name no file answers to stays as written, for the assembler to report.
#pragma once

#include "ShortNames.h"

#include <string>
#include <vector>

namespace korvel {

struct TSourceFile {
    std::string Path;      // the user's file
    std::string ShortName; // its name in the build ("V1.ASM", "LONGMA~1.INC")
    std::string Bytes;     // the build's copy
};

struct TBuildSources {
    static constexpr int MaximumDepth = 16;
    static constexpr size_t MaximumFiles = 1000;

    std::vector<TSourceFile> Files; // the document first

    std::vector<std::string> Paths() const;
};

// Reads the document (throws FileOpenError) and what it includes (a file that cannot be read is
// left to the assembler). `documentShortName` is the document's name in the build; `names` gives
// the included files theirs.
TBuildSources GatherBuildSources(const std::string& documentPath, const std::string& documentShortName,
                                 TShortNameTable& names);

} // namespace korvel
