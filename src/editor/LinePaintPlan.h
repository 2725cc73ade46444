// How one line is painted: its runs of characters with their colours and style, and the
// backgrounds of the row, worked out through the highlighter as the editor's painting asks it.
// No Qt here; the widget draws the plan.
#pragma once

#include "CustomHighlighter.h"
#include "HighlighterAttributes.h"
#include "LineLayout.h"
#include "LineStates.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace korvel {

// Raised when a highlighter gives two empty tokens in a row; painting the line stops there.
class THighlighterLoopError : public std::runtime_error {
public:
    THighlighterLoopError() : std::runtime_error("The highlighter seems to be in an infinite loop") {}
};

// A run of characters [FirstChar, EndChar) of the line's layout. clNone means the editor's own
// colour: its font colour for the text, its background colour behind it.
struct TPaintRun {
    int FirstChar = 0;
    int EndChar = 0;
    TColor Foreground = clNone;
    TColor Background = clNone;
    TFontStyles Style = 0;
    bool operator==(const TPaintRun&) const = default;
};

struct TLinePaint {
    TColor RowBackground = clNone;  // fills the row before anything is drawn
    std::vector<TPaintRun> Runs;
    bool ReachedLineEnd = false;   // false when the runs stop at the right edge of the view
    TColor EndBackground = clNone;  // the area after the text, when the line end was reached
};

struct TLinePaintContext {
    TLineStates* States = nullptr;  // with the highlighter, or none
    TColor ActiveLineColor = clNone;
    bool IsCaretLine = false;
    int FirstVisibleColumn = 0;
    int EndVisibleColumn = 1 << 30;  // the first column right of the view
};

// Fills `paint` for line `lineIndex`. Throws THighlighterLoopError, with the runs found so far
// already in `paint`.
void PlanLinePaint(const TLineLayout& layout, std::string_view line, int lineIndex,
                   const TLinePaintContext& context, TLinePaint& paint);

} // namespace korvel
