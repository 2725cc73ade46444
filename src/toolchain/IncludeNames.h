// INCLUDE directives as the build reads them in a source, and the files they name. A DOS tool can
// open only short ASCII names under its own folders, while a source may name "longmacroname.inc",
// "мои макросы.inc" (in the source's own encoding), "lib\io.inc" or "..\common\io.inc". The build
// finds each such file as the user means it, from the document's folder, and hands it to the
// tools under a short name of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Where a line's INCLUDE names its file: the span to replace (with the quotes or angle brackets
// around the name, if any) and the name without them.
struct TIncludeName {
    size_t Start = 0;
    size_t Length = 0;
    std::string_view Name;
};

// The INCLUDE directive of a line of source ("  include io.inc ; comment", "INCLUDE 'a b.inc'",
// "include <x.inc>"); nullopt for any other line. A name without quotes ends at a blank or a
// comment; `wholeRest` takes it up to the comment instead, blanks and all ("include my io.inc").
std::optional<TIncludeName> FindIncludeName(std::string_view line, bool wholeRest = false);

// The file `name` (bytes as the source has them: UTF-8, or an 8-bit Cyrillic code page) stands
// for: a path relative to the document's folder, else to `includingFolder` (the folder of the
// file the INCLUDE is in), with "\" or "/" between folders, "." and ".." as usual, letter case
// ignored as DOS ignores it; "C:\SRC\..." is the document's folder as the tools see it. nullopt
// when no such file is there.
std::optional<std::string> FindIncludedFile(const std::string& documentFolder, const std::string& includingFolder,
                                            std::string_view name);

} // namespace korvel
