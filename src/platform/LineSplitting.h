// Splitting text into lines at CR LF, LF or CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The lines of `text` as a document holds them: n line breaks give n + 1 lines, so "a\r\n" is
// the two lines "a" and "", and the empty text is one empty line. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The lines of `text` as a string list takes them: like SplitLines, except that a final line
// break ends the last line instead of starting an empty one, so the empty text gives no lines.
std::vector<std::string> StringListFromText(std::string_view text);

// The lines of a string list, each followed by CR LF.
std::string TextFromStringList(const std::vector<std::string>& lines);

} // namespace korvel
