#include "ScreenReading.h"

#include "ScreenText.h"

#include <algorithm>

namespace korvel {

namespace {

// The glyphs of `row` from `first` to `last` (included), without the blanks at the end.
std::u32string RowGlyphs(const TScreenRow& row, int first = 0, int last = ScreenColumns - 1) {
    std::u32string text;
    for (int column = std::max(first, 0); column <= std::min(last, ScreenColumns - 1); ++column) {
        text += ScreenGlyph(row[static_cast<size_t>(column)].Character);
    }
    text.erase(text.find_last_not_of(U' ') + 1);
    return text;
}

int Clamped(int value, int limit) { return std::clamp(value, 0, limit - 1); }

} // namespace

std::vector<std::u32string> ReadingLines(const TScreenSnapshot& screen) {
    const int cursorRow = Clamped(screen.CursorRow, ScreenRows);
    std::vector<std::u32string> lines;
    int lastUsed = cursorRow;
    for (int row = 0; row < ScreenRows; ++row) {
        lines.push_back(RowGlyphs(screen.Rows[static_cast<size_t>(row)]));
        if (!lines.back().empty()) lastUsed = std::max(lastUsed, row);
    }
    lines.resize(static_cast<size_t>(lastUsed) + 1);
    std::u32string& cursorLine = lines[static_cast<size_t>(cursorRow)];
    const size_t cursorColumn = static_cast<size_t>(Clamped(screen.CursorColumn, ScreenColumns));
    if (cursorLine.size() < cursorColumn) cursorLine.resize(cursorColumn, U' ');
    return lines;
}

std::u32string JoinLines(const std::vector<std::u32string>& lines) {
    std::u32string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += U'\n';
        text += lines[i];
    }
    return text;
}

size_t CursorOffset(const std::vector<std::u32string>& lines, const TScreenSnapshot& screen) {
    const size_t row = std::min(static_cast<size_t>(Clamped(screen.CursorRow, ScreenRows)), lines.size());
    size_t offset = 0;
    for (size_t i = 0; i < row; ++i) offset += lines[i].size() + 1;
    if (row < lines.size()) offset += std::min(lines[row].size(), static_cast<size_t>(Clamped(screen.CursorColumn, ScreenColumns)));
    return offset;
}

std::u32string SelectedText(const TScreenSnapshot& screen, TCellPosition from, TCellPosition to) {
    if (to < from) std::swap(from, to);
    from.Row = Clamped(from.Row, ScreenRows);
    to.Row = Clamped(to.Row, ScreenRows);
    std::u32string text;
    for (int row = from.Row; row <= to.Row; ++row) {
        if (row > from.Row) text += U'\n';
        text += RowGlyphs(screen.Rows[static_cast<size_t>(row)], row == from.Row ? from.Column : 0,
                          row == to.Row ? to.Column : ScreenColumns - 1);
    }
    return text;
}

TReadingChange ReadingChange(const std::vector<std::u32string>& before, const std::vector<std::u32string>& after) {
    const std::u32string newText = JoinLines(after);
    TReadingChange best;
    size_t bestCost = std::u32string::npos;
    // Scrolling by `scrolled` lines; all of them scrolled off reads as the whole text replaced.
    const size_t scrolls = std::max<size_t>(before.size(), 1);
    for (size_t scrolled = 0; scrolled < scrolls; ++scrolled) {
        const auto kept = before.begin() + static_cast<std::ptrdiff_t>(std::min(scrolled, before.size()));
        const std::u32string rest = JoinLines(std::vector<std::u32string>(kept, before.end()));
        const size_t shorter = std::min(rest.size(), newText.size());
        size_t prefix = 0;
        while (prefix < shorter && rest[prefix] == newText[prefix]) ++prefix;
        size_t suffix = 0;
        while (suffix < shorter - prefix && rest[rest.size() - 1 - suffix] == newText[newText.size() - 1 - suffix]) ++suffix;
        const size_t removed = rest.size() - prefix - suffix;
        const size_t inserted = newText.size() - prefix - suffix;
        if (removed + inserted >= bestCost) continue;
        bestCost = removed + inserted;
        best.ScrolledOff.clear();
        for (size_t i = 0; i < scrolled; ++i) best.ScrolledOff += before[i] + U'\n';
        best.Position = prefix;
        best.Removed = rest.substr(prefix, removed);
        best.Inserted = newText.substr(prefix, inserted);
    }
    return best;
}

} // namespace korvel
