// The text screen read as text by the people and tools that read it outside the machine: the
// console panel's selection and copy, and a screen reader. Characters are the glyphs a PC's video
// card draws (ScreenGlyph), so code page 866 reads as Russian. A screen reader meets the screen as
// lines; when the screen changes it is told what changed as one edit, not cell by cell, so that it
// reads the new output once and a scroll is not read as a new screen.
#pragma once

#include "TextScreen.h"

#include <compare>
#include <string>
#include <vector>

namespace korvel {

struct TCellPosition {
    int Row = 0;
    int Column = 0;
    auto operator<=>(const TCellPosition&) const = default;
};

// The screen's lines for reading: each row without the blanks at its end, and none of the blank
// rows below both the text and the cursor. The cursor's row reaches at least to the cursor, so
// that the cursor is a place in the text (the caret).
std::vector<std::u32string> ReadingLines(const TScreenSnapshot& screen);
// The lines joined by "\n".
std::u32string JoinLines(const std::vector<std::u32string>& lines);
// Where the cursor is in the joined lines.
size_t CursorOffset(const std::vector<std::u32string>& lines, const TScreenSnapshot& screen);

// The cells from `from` to `to` (either may come first; both are included) in reading order, as
// lines joined by "\n", each without the blanks at its end.
std::u32string SelectedText(const TScreenSnapshot& screen, TCellPosition from, TCellPosition to);

// How the joined text of `before` became that of `after`: first the lines scrolled off the top
// (removed at offset 0, each with its "\n"), then one replacement at `Position` of what is left.
// Of the ways to say it, the one with the least text removed and inserted besides the scroll.
struct TReadingChange {
    std::u32string ScrolledOff;
    size_t Position = 0;
    std::u32string Removed;
    std::u32string Inserted;
    bool operator==(const TReadingChange&) const = default;
};
TReadingChange ReadingChange(const std::vector<std::u32string>& before, const std::vector<std::u32string>& after);

} // namespace korvel
