// Cutting a template's text into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The lines of `text`, without their breaks: a line ends at CR LF, at a lone LF or at a lone CR;
// a break at the very end adds no empty line; a NUL byte ends the text. Bytes are kept as they
// are. (The editor's text model keeps each line's break instead, so it has a split of its own.)
std::vector<std::string> SplitIntoLines(std::string_view text);

} // namespace korvel
