// The program a document is built into, and whether Run has to build it first.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// The program beside the document that its source (`source`, the document's bytes) becomes: a
// .COM or an .EXE as ChooseProgramKind decides.
std::string ProgramPathOf(const std::string& documentPath, std::string_view source);

enum class TBuildNeed {
    UpToDate,
    DocumentModified, // the open document differs from its file
    NoProgram,        // no program file there
    ProgramOlder,     // the document's file changed after the program was made
    IncludeNewer,     // so did a file it includes (as the build finds them)
    NoListingOrMap,   // Debug: the listing or the map is not there, or older than the sources
};

// Why a run of `programPath` must build it first, or UpToDate.
TBuildNeed NeedsBuild(bool documentModified, const std::string& documentPath, const std::string& programPath);
// The same for Debug in Korvel, which also reads the listing and the map beside the program.
TBuildNeed NeedsDebugBuild(bool documentModified, const std::string& documentPath, const std::string& programPath);

} // namespace korvel
