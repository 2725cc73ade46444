// Which lines of a document the code editor hides: the ranges that can fold (each a header line
// that stays shown and the lines below it up to the range's end), the ranges folded now, and the
// mapping between lines and the rows they take on screen. Folding is a matter of the view alone:
// the text keeps every line, and an edit that adds or removes lines inside a folded range opens
// it, so that no text ever changes out of sight in a way the user did not see coming.
//
// Folded ranges may nest (a folded macro inside a folded segment); the lines hidden are the
// union of them. Costs: a row or line look-up is a binary search over the hidden stretches; a
// fold, an unfold or an edit that adds or removes lines walks the ranges once.
#pragma once

#include <optional>
#include <vector>

namespace korvel {

// Lines Start + 1 to End hide when the range is folded; Start stays shown.
struct TFoldRange {
    int Start = 0;
    int End = 0;

    bool Contains(int line) const { return Start <= line && line <= End; }
    bool operator==(const TFoldRange&) const = default;
};

class TLineFolds {
public:
    // --- The ranges that can fold --------------------------------------------------------------
    // Replaces them (sorted by Start here; a range of one line, or a second one starting on the
    // same line, is left out). A folded range stays folded when a foldable range of the same
    // lines is among the new ones, and opens otherwise.
    void SetFoldable(std::vector<TFoldRange> ranges);
    const std::vector<TFoldRange>& Foldable() const { return foldable_; }
    // The foldable range whose header is `line`.
    std::optional<TFoldRange> FoldableAt(int line) const;
    // The innermost foldable range holding `line` that is not folded yet (the line may be its
    // header); for a caret on a folded header, the range around that one.
    std::optional<TFoldRange> FoldableAround(int line) const;

    // --- Folding ----------------------------------------------------------------------------------
    // Each is true when it changed what is hidden.
    bool Fold(const TFoldRange& range);
    bool Unfold(int headerLine);
    // Folds every foldable range (nested ones included), or opens every fold.
    bool FoldAll();
    bool UnfoldAll();
    // Opens every fold that hides `line`.
    bool Reveal(int line);
    bool IsFolded(int headerLine) const;
    const std::vector<TFoldRange>& Folded() const { return folded_; }
    bool Empty() const { return folded_.empty(); }

    // --- Lines and rows ------------------------------------------------------------------------
    bool IsHidden(int line) const;
    // The row a line shows in (a hidden line: its fold's header row); a line past the end counts on.
    int RowOfLine(int line) const;
    // The line shown in `row` (rows from 0; a row past the end counts on).
    int LineOfRow(int row) const;
    // The rows of a text of `lineCount` lines.
    int RowCount(int lineCount) const { return lineCount - HiddenBefore(lineCount); }
    // The lines a fold headed by `headerLine` hides, 0 when none is folded there.
    int HiddenBelow(int headerLine) const;

    // --- The text changed (the listener calls of TTextLines) ---------------------------------------
    void LinesInserted(int line, int count);
    void LinesDeleted(int line, int count);
    void Clear();

private:
    // A stretch of hidden lines, and how many lines the stretches before it hide.
    struct THidden {
        int First = 0;
        int Last = 0;
        int Before = 0;
    };

    // Hidden lines before `line` (the stretch holding it counted up to it).
    int HiddenBefore(int line) const;
    void Rebuild();

    std::vector<TFoldRange> foldable_;  // by Start
    std::vector<TFoldRange> folded_;    // by Start
    std::vector<THidden> hidden_;       // by First, disjoint
};

} // namespace korvel
