// Keeps, with every line, the state its highlighter hands out after that line, and rescans as the
// text changes: from the changed line on, until a line's state comes out as it was stored. A line
// just inserted holds InsertedLineMarker(), which equals no state, so a rescan never stops on it.
//
// The promise this rests on: for equal states before a line and equal line text, a highlighter
// gives equal tokens and an equal state after the line. So when a rescanned line ends in its stored
// state, every line after it is still right.
#pragma once

#include "CustomHighlighter.h"
#include "TextLines.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvel {

class TLineStates final : public ITextLinesListener, public IHighlighterSubscriber {
public:
    explicit TLineStates(TTextLines& lines);
    ~TLineStates();
    TLineStates(const TLineStates&) = delete;
    TLineStates& operator=(const TLineStates&) = delete;

    // Subscribes to the new highlighter (leaving the old one) and rescans all lines.
    void SetHighlighter(TCustomHighlighter* highlighter);
    TCustomHighlighter* Highlighter() const { return highlighter_; }

    // Sets the highlighter to the state in force where `line` begins.
    void RestoreStateBefore(int line);
    void FullRescan();

    // The lines to repaint after a rescan, `first` through `last`; `last` is -1 for "to the end".
    std::function<void(int first, int last)> OnInvalidate;
    // Told after the highlighter's rules changed and every line was rescanned.
    std::function<void()> OnRulesChanged;

    // What the rescans did, for tests and benchmarks: every run of consecutive lines scanned.
    struct TScanRun {
        int First;
        int Last;
        bool operator==(const TScanRun&) const = default;
    };
    void SetScanLogging(bool enabled) { logging_ = enabled; }
    const std::vector<TScanRun>& ScanRuns() const { return scanRuns_; }
    void ClearScanLog() { scanRuns_.clear(); }
    int64_t LinesScanned() const { return linesScanned_; }

    void LineChanged(int line) override;
    void LinesInserted(int line, int count) override;
    void LinesDeleted(int line, int count) override;
    void LinesReset() override;
    void HighlighterAttributesChanged(TCustomHighlighter& sender) override;

private:
    // Rescans from `line` and gives the line where it stopped, or -1 when `line` is past the end.
    int RescanFrom(int line);
    TLineState ScanLine(int line);
    void Invalidate(int first, int last);

    TTextLines& lines_;
    TCustomHighlighter* highlighter_ = nullptr;
    bool logging_ = false;
    std::vector<TScanRun> scanRuns_;
    int64_t linesScanned_ = 0;
};

} // namespace korvel
