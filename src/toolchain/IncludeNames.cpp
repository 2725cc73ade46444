#include "IncludeNames.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "DosScript.h"
#include "NameLookup.h"
#include "PathParts.h"
#include "TextCodec.h"

#include <vector>

namespace korvel {

namespace {

constexpr std::string_view IncludeWord = "INCLUDE";

// The ways the name's bytes may be read as a file name: as they are, and when they are no UTF-8,
// as each 8-bit Cyrillic code page reads them (file names on Linux are UTF-8).
std::vector<std::string> SpellingsOf(std::string_view name) {
    std::vector<std::string> spellings{std::string(name)};
    if (IsValidUtf8(name)) return spellings;
    for (const TTextEncoding encoding : {TTextEncoding::Windows1251, TTextEncoding::Cp866, TTextEncoding::Koi8R}) {
        std::string utf8;
        for (const char32_t c : Decode(encoding, name)) AppendEncoded(TTextEncoding::Utf8, c, utf8);
        spellings.push_back(std::move(utf8));
    }
    return spellings;
}

// `name` under `folder`, folder by folder; nullopt when a step is missing.
std::optional<std::string> Walk(std::string folder, std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        const bool last = end == name.size();
        start = end + 1;
        if (part.empty() || part == ".") {
            if (last) return std::nullopt; // a name that ends in a separator is a folder
            continue;
        }
        if (part == "..") {
            if (last) return std::nullopt;
            folder = FolderOf(folder); // as the user reads the path, not through links
            continue;
        }
        std::optional<std::string> found = FindIgnoringCase(folder, part, !last);
        if (!found) return std::nullopt;
        if (last) return found;
        folder = std::move(*found);
    }
    return std::nullopt;
}

// The part of a DOS name below the tools' alias of the document's folder ("C:\SRC\IO.INC" gives
// "IO.INC"); nullopt for a name on a drive or from a root the build does not map.
std::optional<std::string_view> RelativePart(std::string_view name) {
    const bool drive = name.size() >= 2 && name[1] == ':';
    if (!drive && (name.empty() || (name.front() != '\\' && name.front() != '/'))) return name;
    std::string_view rest = drive ? name.substr(2) : name;
    if (drive && AsciiUpper(name[0]) != 'C') return std::nullopt;
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) return std::nullopt;
    rest.remove_prefix(1);
    const std::string_view alias = dos::SourceFolder;
    if (rest.size() <= alias.size() || !EqualsIgnoringCase(rest.substr(0, alias.size()), alias) ||
        (rest[alias.size()] != '\\' && rest[alias.size()] != '/')) {
        return std::nullopt;
    }
    return rest.substr(alias.size() + 1);
}

} // namespace

std::optional<TIncludeName> FindIncludeName(std::string_view line, bool wholeRest) {
    const std::string_view code = TrimBlanksStart(line);
    if (code.size() <= IncludeWord.size() || !EqualsIgnoringCase(code.substr(0, IncludeWord.size()), IncludeWord) ||
        !IsBlank(code[IncludeWord.size()])) {
        return std::nullopt;
    }
    const std::string_view rest = TrimBlanksStart(code.substr(IncludeWord.size()));
    if (rest.empty() || rest.front() == ';') return std::nullopt;
    TIncludeName include;
    include.Start = line.size() - rest.size();
    const char open = rest.front();
    if (open == '"' || open == '\'' || open == '<') {
        const size_t close = rest.find(open == '<' ? '>' : open, 1);
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        include.Length = close + 1;
        include.Name = rest.substr(1, close - 1);
        return include;
    }
    size_t end = 0;
    if (wholeRest) {
        end = rest.find(';');
        if (end == std::string_view::npos) end = rest.size();
        end = TrimBlanks(rest.substr(0, end)).size();
    } else {
        while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != ';') ++end;
    }
    include.Length = end;
    include.Name = rest.substr(0, end);
    return include;
}

std::optional<std::string> FindIncludedFile(const std::string& documentFolder, const std::string& includingFolder,
                                            std::string_view name) {
    for (const std::string& spelling : SpellingsOf(name)) {
        const std::optional<std::string_view> relative = RelativePart(spelling);
        if (!relative) continue;
        if (std::optional<std::string> found = Walk(documentFolder, *relative)) return found;
        if (includingFolder != documentFolder) {
            if (std::optional<std::string> found = Walk(includingFolder, *relative)) return found;
        }
    }
    return std::nullopt;
}

} // namespace korvel
