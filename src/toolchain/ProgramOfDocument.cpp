#include "ProgramOfDocument.h"

#include "BuildSources.h"
#include "DosNames.h"
#include "ProgramKind.h"

#include <optional>
#include <sys/stat.h>

namespace korvel {

namespace {

// When a regular file (a link counts as what it leads to) was last changed; nullopt for none.
std::optional<timespec> ModifiedTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return info.st_mtim;
}

bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

std::string ProgramPathOf(const std::string& documentPath, std::string_view source) {
    return ProductPath(documentPath, ChooseProgramKind(source).Kind == TProgramKind::Com ? "com" : "exe");
}

TBuildNeed NeedsBuild(bool documentModified, const std::string& documentPath, const std::string& programPath) {
    if (documentModified) return TBuildNeed::DocumentModified;
    const std::optional<timespec> program = ModifiedTime(programPath);
    if (!program) return TBuildNeed::NoProgram;
    const std::optional<timespec> document = ModifiedTime(documentPath);
    if (document && Earlier(*program, *document)) return TBuildNeed::ProgramOlder;
    try {
        TShortNameTable names({});
        const TBuildSources sources = GatherBuildSources(documentPath, "PROGRAM.ASM", names);
        for (size_t i = 1; i < sources.Files.size(); ++i) {
            const std::optional<timespec> included = ModifiedTime(sources.Files[i].Path);
            if (included && Earlier(*program, *included)) return TBuildNeed::IncludeNewer;
        }
    } catch (const std::exception&) {
        // A document that cannot be read is the build's to report.
    }
    return TBuildNeed::UpToDate;
}

TBuildNeed NeedsDebugBuild(bool documentModified, const std::string& documentPath, const std::string& programPath) {
    const TBuildNeed need = NeedsBuild(documentModified, documentPath, programPath);
    if (need != TBuildNeed::UpToDate) return need;
    // A plain build after a debug one leaves them older than the program but still true to it:
    // what counts is that they are not older than the sources.
    for (const std::string_view extension : {"lst", "map"}) {
        if (NeedsBuild(false, documentPath, ProductPath(documentPath, extension)) != TBuildNeed::UpToDate) {
            return TBuildNeed::NoListingOrMap;
        }
    }
    return TBuildNeed::UpToDate;
}

} // namespace korvel
