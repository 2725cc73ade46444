// Keeps, with every line, the state its highlighter hands out after that line, and rescans as the
// text changes: from the changed line on, until a line's state comes out as it was stored. A line
// just inserted holds InsertedLineMarker(), which equals no state, so a rescan never stops on it.
//
// The promise this rests on: for equal states before a line and equal line text, a highlighter
// gives equal tokens and an equal state after the line. So when a rescanned line ends in its stored
// state, every line after it is still right.
#pragma once

#include "CustomHighlighter.h"
#include "LongLineMap.h"
#include "TextLines.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvel {

// What changed in a line: its bytes before Byte are as they were; with Removed known (not
// negative), Removed bytes there became Inserted bytes and the rest came after them.
struct TLineEdit {
    int Byte = 0;
    int Removed = -1;
    int Inserted = 0;
};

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

    // Long lines: a line of LongLineBytes (LineLayout.h) or more keeps the resume points of its last scan, so
    // that an edit rescans it from the point before the change, and painting scans only near
    // what it shows. Null for other lines, and with a highlighter that cannot resume.
    static constexpr int32_t ResumeSpacing = 4 * 1024;
    const std::vector<TCustomHighlighter::TResumePoint>* ResumePointsOf(int line) const;
    // Begins `line` for painting bytes `firstByte` to `endByte`: a long line from the resume
    // point before them, reading up to the one after them. Answers where the reading ends: the
    // line's length when it reaches the line's end.
    int32_t BeginLineAround(int line, int firstByte, int endByte);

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
    void LineChangedFrom(int line, int byte) override;
    void LineBytesReplaced(int line, int byte, int removed, int inserted) override;
    void LinesInserted(int line, int count) override;
    void LinesDeleted(int line, int count) override;
    void LinesReset() override;
    void HighlighterAttributesChanged(TCustomHighlighter& sender) override;

private:
    // Rescans after an edit of `line` and repaints what changed.
    void LineEdited(int line, TLineEdit edit);
    // Rescans from `line` (changed by `edit`) and gives the line where it stopped, or -1 when
    // `line` is past the end.
    int RescanFrom(int line, TLineEdit edit = {});
    // Scans a line from the state before it; a long line from its resume point before the edit
    // when it has one, recording its resume points, and only until it reads as it did before the
    // edit when it comes to read so.
    TLineState ScanLine(int line, TLineEdit edit = {});
    struct TLongLine {
        TLineState StartState;  // the state the line was scanned from
        std::vector<TCustomHighlighter::TResumePoint> Points;
    };
    void Invalidate(int first, int last);

    TTextLines& lines_;
    TCustomHighlighter* highlighter_ = nullptr;
    bool logging_ = false;
    std::vector<TScanRun> scanRuns_;
    int64_t linesScanned_ = 0;
    TLongLineMap<TLongLine> longLines_;
};

} // namespace korvel
