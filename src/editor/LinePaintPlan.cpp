#include "LinePaintPlan.h"

#include <algorithm>

namespace korvel {

namespace {

// The line background: the active-line colour on the caret line if there is one, else the
// background of the highlighter's standard attributes for the range current at this moment,
// else the editor's own background.
TColor LineBackground(const TLinePaintContext& context, TCustomHighlighter* highlighter) {
    if (context.IsCaretLine && context.ActiveLineColor != clNone) return context.ActiveLineColor;
    if (highlighter != nullptr) {
        const THighlighterAttributes* attributes = highlighter->StandardAttributes(4);
        if (attributes != nullptr && attributes->Background != clNone) return attributes->Background;
    }
    return clNone;
}

// The first character that starts at or after `byte`: a character split between two tokens
// belongs to the token it starts in.
int FirstCharFrom(const TLineLayout& layout, int byte) {
    if (byte >= layout.ByteLength()) return layout.CharCount();
    const int index = layout.CharAtByte(byte);
    return layout.CharByte(index) < byte ? index + 1 : index;
}

} // namespace

void PlanLinePaint(const TLineLayout& layout, std::string_view line, int lineIndex,
                   const TLinePaintContext& context, TLinePaint& paint) {
    TCustomHighlighter* highlighter = context.States != nullptr ? context.States->Highlighter() : nullptr;
    paint.Runs.clear();
    paint.ReachedLineEnd = false;
    // Asked before the line's state is set, so it answers for where the previous scan ended.
    paint.RowBackground = LineBackground(context, highlighter);
    paint.EndBackground = paint.RowBackground;

    if (highlighter == nullptr || !highlighter->Enabled) {
        if (layout.CharCount() > 0) paint.Runs.push_back({0, layout.CharCount(), clNone, paint.RowBackground, 0});
        paint.ReachedLineEnd = layout.ReachesLineEnd();
        return;
    }

    // A long line is scanned only around the part laid out, up to where its reading ends.
    const int32_t readEnd = context.States->BeginLineAround(lineIndex, layout.Start().Byte, layout.ByteLength());
    const bool partial = readEnd < static_cast<int32_t>(line.size());
    int covered = 0;
    bool stoppedAtEdge = false;
    for (;;) {
        if (highlighter->IsLineEnd()) break;
        if (partial && highlighter->TokenStart() >= readEnd) {
            stoppedAtEdge = true;
            break;
        }
        std::string_view token = highlighter->TokenText();
        if (token.empty()) {
            highlighter->NextToken();
            if (highlighter->IsLineEnd()) break;
            token = highlighter->TokenText();
            if (token.empty()) throw THighlighterLoopError();
        }
        const int startByte = std::clamp(highlighter->TokenStart(), 0, layout.ByteLength());
        const int endByte = static_cast<int>(std::min<size_t>(static_cast<size_t>(startByte) + token.size(),
                                                              static_cast<size_t>(layout.ByteLength())));
        const int first = FirstCharFrom(layout, startByte);
        const int end = FirstCharFrom(layout, endByte);
        if (layout.CharColumn(first) >= context.EndVisibleColumn && first < layout.CharCount()) {
            stoppedAtEdge = true;
            break;
        }
        if (end > first && layout.CharColumn(end) > context.FirstVisibleColumn) {
            const THighlighterAttributes* attributes = highlighter->TokenAttributes();
            TPaintRun run{first, end, clNone, clNone, 0};
            if (attributes != nullptr) {
                run.Foreground = attributes->Foreground;
                run.Style = attributes->Style;
            }
            const bool activeLine = context.IsCaretLine && context.ActiveLineColor != clNone;
            if (!activeLine && attributes != nullptr && attributes->Background != clNone) {
                run.Background = attributes->Background;
            } else {
                // Asked while the token is current: the range in force after the token.
                run.Background = LineBackground(context, highlighter);
            }
            paint.Runs.push_back(run);
        }
        covered = std::max(covered, end);
        highlighter->NextToken();
    }
    if (stoppedAtEdge) return;
    paint.ReachedLineEnd = true;
    // Asked once the line is finished: the range in force after the line.
    paint.EndBackground = LineBackground(context, highlighter);
    if (covered < layout.CharCount()) {
        paint.Runs.push_back({covered, layout.CharCount(), clNone, paint.EndBackground, 0});
    }
}

} // namespace korvel
