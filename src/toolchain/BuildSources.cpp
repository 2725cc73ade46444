#include "BuildSources.h"

#include "FileIO.h"
#include "IncludeNames.h"
#include "LineSplitting.h"
#include "PathParts.h"

#include <map>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace korvel {

namespace {

// A file is the same file under any name or link.
std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

struct TPending {
    size_t File; // index in the sources
    int Depth;   // 0 for the document
};

struct TReplacement {
    size_t Start;
    size_t Length;
    std::string Text;
};

class TGatherer {
public:
    TGatherer(const std::string& documentPath, TShortNameTable& names)
        : documentFolder_(FolderOf(documentPath)), names_(names) {}

    TBuildSources Gather(const std::string& documentPath, const std::string& documentShortName) {
        sources_.Files.push_back({documentPath, documentShortName, ReadFileBytes(documentPath)});
        if (const auto identity = IdentityOf(documentPath)) known_[*identity] = 0;
        std::vector<TPending> pending{{0, 0}};
        while (!pending.empty()) {
            const TPending next = pending.back();
            pending.pop_back();
            RewriteIncludes(next, pending);
        }
        return std::move(sources_);
    }

private:
    // Gives every INCLUDE of the file the short name of the file it names, queueing files not
    // seen before.
    void RewriteIncludes(const TPending& current, std::vector<TPending>& pending) {
        const std::string includingFolder = FolderOf(sources_.Files[current.File].Path);
        // Out of the list while it is read: files found meanwhile are added to it.
        std::string bytes = std::move(sources_.Files[current.File].Bytes);
        std::vector<TReplacement> replacements;
        TLineCursor lines(bytes);
        std::string_view line;
        while (lines.Next(line)) {
            const size_t lineStart = static_cast<size_t>(line.data() - bytes.data());
            std::optional<TIncludeName> include;
            std::optional<std::string> path;
            // A name in quotes, the first word, or the whole rest of the line ("my io.inc").
            for (const bool wholeRest : {false, true}) {
                include = FindIncludeName(line, wholeRest);
                if (!include) break;
                path = FindIncludedFile(documentFolder_, includingFolder, include->Name);
                if (path) break;
            }
            if (!include || !path) continue;
            const std::optional<size_t> file = FileFor(*path, current.Depth + 1, pending);
            if (!file) continue;
            replacements.push_back({lineStart + include->Start, include->Length, sources_.Files[*file].ShortName});
        }
        Apply(bytes, replacements);
        sources_.Files[current.File].Bytes = std::move(bytes);
    }

    // The source `path` is, added (and queued) when it is new; nullopt when it cannot be read or
    // lies beyond the limits.
    std::optional<size_t> FileFor(const std::string& path, int depth, std::vector<TPending>& pending) {
        const auto identity = IdentityOf(path);
        if (!identity) return std::nullopt;
        if (const auto known = known_.find(*identity); known != known_.end()) return known->second;
        if (depth > TBuildSources::MaximumDepth || sources_.Files.size() >= TBuildSources::MaximumFiles) {
            return std::nullopt;
        }
        std::string bytes;
        try {
            bytes = ReadFileBytes(path);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        const size_t index = sources_.Files.size();
        sources_.Files.push_back({path, names_.Give(FileNameOf(path)), std::move(bytes)});
        known_[*identity] = index;
        pending.push_back({index, depth});
        return index;
    }

    static void Apply(std::string& bytes, const std::vector<TReplacement>& replacements) {
        if (replacements.empty()) return;
        std::string rewritten;
        rewritten.reserve(bytes.size());
        size_t from = 0;
        for (const TReplacement& replacement : replacements) {
            rewritten.append(bytes, from, replacement.Start - from);
            rewritten += replacement.Text;
            from = replacement.Start + replacement.Length;
        }
        rewritten.append(bytes, from, std::string::npos);
        bytes = std::move(rewritten);
    }

    std::string documentFolder_;
    TShortNameTable& names_;
    TBuildSources sources_;
    std::map<std::pair<dev_t, ino_t>, size_t> known_;
};

} // namespace

std::vector<std::string> TBuildSources::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(Files.size());
    for (const TSourceFile& file : Files) paths.push_back(file.Path);
    return paths;
}

TBuildSources GatherBuildSources(const std::string& documentPath, const std::string& documentShortName,
                                 TShortNameTable& names) {
    return TGatherer(documentPath, names).Gather(documentPath, documentShortName);
}

} // namespace korvel
