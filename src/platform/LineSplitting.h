// Splitting text into lines at CR LF, LF or CR.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Walks the lines of a text one at a time, as SplitLines cuts them, for texts too large to list.
// Each byte is looked at once, so a text is read in one pass whatever its line breaks.
class TLineCursor {
public:
    // Starts at `from`, which must be the start of a line.
    explicit TLineCursor(std::string_view text, size_t from = 0);

    // The next line, pointing into the text; false once the last line has been given.
    bool Next(std::string_view& line);
    // True once the last line has been given.
    bool AtEnd() const { return done_; }
    // Where the next line starts.
    size_t Position() const { return pos_; }

private:
    std::string_view text_;
    size_t pos_;
    bool done_ = false;
};

// How many line breaks `text` holds (CR LF counts once), as TLineCursor sees them: the lines of
// a text are one more. A CR at the end counts, whatever follows the text.
size_t CountLineBreaks(std::string_view text);

// The lines of `text` as a document holds them: n line breaks give n + 1 lines, so "a\r\n" is
// the two lines "a" and "", and the empty text is one empty line. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The lines of `text` as a string list takes them: like SplitLines, except that a final line
// break ends the last line instead of starting an empty one, so the empty text gives no lines.
std::vector<std::string> StringListFromText(std::string_view text);

// The lines of a string list, each followed by CR LF.
std::string TextFromStringList(const std::vector<std::string>& lines);

} // namespace korvel
