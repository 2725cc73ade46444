#include "LineFolds.h"

#include <algorithm>

namespace korvel {

namespace {

bool ByStart(const TFoldRange& a, const TFoldRange& b) { return a.Start < b.Start; }

// The range of `ranges` (sorted by Start) whose header is `line`.
std::vector<TFoldRange>::const_iterator FindStart(const std::vector<TFoldRange>& ranges, int line) {
    const auto at = std::lower_bound(ranges.begin(), ranges.end(), TFoldRange{line, line}, ByStart);
    return at != ranges.end() && at->Start == line ? at : ranges.end();
}

} // namespace

// --- The ranges that can fold --------------------------------------------------------------------

void TLineFolds::SetFoldable(std::vector<TFoldRange> ranges) {
    // The longest of those starting on one line first, so that it is the one kept.
    std::sort(ranges.begin(), ranges.end(), [](const TFoldRange& a, const TFoldRange& b) {
        return a.Start != b.Start ? a.Start < b.Start : a.End > b.End;
    });
    foldable_.clear();
    foldable_.reserve(ranges.size());
    for (const TFoldRange& range : ranges) {
        if (range.Start < 0 || range.End <= range.Start) continue;
        if (!foldable_.empty() && foldable_.back().Start == range.Start) continue;
        foldable_.push_back(range);
    }
    const size_t before = folded_.size();
    std::erase_if(folded_, [this](const TFoldRange& fold) {
        const auto at = FindStart(foldable_, fold.Start);
        return at == foldable_.end() || at->End != fold.End;
    });
    if (folded_.size() != before) Rebuild();
}

std::optional<TFoldRange> TLineFolds::FoldableAt(int line) const {
    const auto at = FindStart(foldable_, line);
    if (at == foldable_.end()) return std::nullopt;
    return *at;
}

std::optional<TFoldRange> TLineFolds::FoldableAround(int line) const {
    // Ranges nest, so the innermost one holding the line is the nearest one above it that reaches it.
    auto at = std::upper_bound(foldable_.begin(), foldable_.end(), TFoldRange{line, line}, ByStart);
    while (at != foldable_.begin()) {
        --at;
        if (at->End >= line && !IsFolded(at->Start)) return *at;
    }
    return std::nullopt;
}

// --- Folding -------------------------------------------------------------------------------------

bool TLineFolds::Fold(const TFoldRange& range) {
    if (range.Start < 0 || range.End <= range.Start || IsFolded(range.Start)) return false;
    folded_.insert(std::upper_bound(folded_.begin(), folded_.end(), range, ByStart), range);
    Rebuild();
    return true;
}

bool TLineFolds::Unfold(int headerLine) {
    const auto at = FindStart(folded_, headerLine);
    if (at == folded_.end()) return false;
    folded_.erase(at);
    Rebuild();
    return true;
}

bool TLineFolds::FoldAll() {
    if (folded_ == foldable_) return false;
    folded_ = foldable_;
    Rebuild();
    return true;
}

bool TLineFolds::UnfoldAll() {
    if (folded_.empty()) return false;
    folded_.clear();
    Rebuild();
    return true;
}

bool TLineFolds::Reveal(int line) {
    if (!IsHidden(line)) return false;
    std::erase_if(folded_, [line](const TFoldRange& fold) { return fold.Start < line && line <= fold.End; });
    Rebuild();
    return true;
}

bool TLineFolds::IsFolded(int headerLine) const { return FindStart(folded_, headerLine) != folded_.end(); }

// --- Lines and rows ------------------------------------------------------------------------------

int TLineFolds::HiddenBefore(int line) const {
    // The last stretch that starts before the line.
    const auto after = std::partition_point(hidden_.begin(), hidden_.end(), [line](const THidden& h) { return h.First < line; });
    if (after == hidden_.begin()) return 0;
    const THidden& stretch = *(after - 1);
    return stretch.Before + std::min(line, stretch.Last + 1) - stretch.First;
}

bool TLineFolds::IsHidden(int line) const {
    const auto after = std::partition_point(hidden_.begin(), hidden_.end(), [line](const THidden& h) { return h.First <= line; });
    return after != hidden_.begin() && line <= (after - 1)->Last;
}

int TLineFolds::RowOfLine(int line) const {
    const auto after = std::partition_point(hidden_.begin(), hidden_.end(), [line](const THidden& h) { return h.First <= line; });
    if (after == hidden_.begin()) return line;
    const THidden& stretch = *(after - 1);
    // A hidden line shows as its fold's header, the line just above the stretch.
    if (line <= stretch.Last) return stretch.First - 1 - stretch.Before;
    return line - stretch.Before - (stretch.Last - stretch.First + 1);
}

int TLineFolds::LineOfRow(int row) const {
    // A stretch lies above the row when the first row after it is at most the row; that row
    // grows from stretch to stretch, so the stretches above form a prefix.
    const auto after = std::partition_point(hidden_.begin(), hidden_.end(),
                                            [row](const THidden& h) { return h.First - h.Before <= row; });
    if (after == hidden_.begin()) return row;
    const THidden& stretch = *(after - 1);
    return row + stretch.Before + (stretch.Last - stretch.First + 1);
}

int TLineFolds::HiddenBelow(int headerLine) const {
    if (!IsFolded(headerLine) || IsHidden(headerLine)) return 0;
    const auto at = std::partition_point(hidden_.begin(), hidden_.end(),
                                         [headerLine](const THidden& h) { return h.First <= headerLine; });
    return at != hidden_.end() && at->First == headerLine + 1 ? at->Last - at->First + 1 : 0;
}

void TLineFolds::Rebuild() {
    hidden_.clear();
    int before = 0;
    for (const TFoldRange& fold : folded_) {
        const int first = fold.Start + 1;
        if (!hidden_.empty() && first <= hidden_.back().Last + 1) {
            THidden& last = hidden_.back();
            if (fold.End > last.Last) {
                before += fold.End - last.Last;
                last.Last = fold.End;
            }
            continue;
        }
        hidden_.push_back({first, fold.End, before});
        before += fold.End - first + 1;
    }
}

// --- The text changed ----------------------------------------------------------------------------

void TLineFolds::LinesInserted(int line, int count) {
    if (count <= 0) return;
    for (TFoldRange& range : foldable_) {
        if (range.Start >= line) {
            range.Start += count;
            range.End += count;
        } else if (range.End >= line) {
            range.End += count;
        }
    }
    // New lines among hidden ones open their fold.
    std::erase_if(folded_, [line](const TFoldRange& fold) { return fold.Start < line && line <= fold.End; });
    for (TFoldRange& fold : folded_) {
        if (fold.Start >= line) {
            fold.Start += count;
            fold.End += count;
        }
    }
    Rebuild();
}

void TLineFolds::LinesDeleted(int line, int count) {
    if (count <= 0) return;
    const int last = line + count - 1;
    // A range loses the lines it shares with the deleted ones; one that loses its header goes.
    std::erase_if(foldable_, [&](TFoldRange& range) {
        if (range.End < line) return false;
        if (range.Start > last) {
            range.Start -= count;
            range.End -= count;
            return false;
        }
        if (range.Start >= line) return true;
        range.End = range.End > last ? range.End - count : line - 1;
        return range.End <= range.Start;
    });
    // Hidden lines deleted open their fold.
    std::erase_if(folded_, [&](TFoldRange& fold) {
        if (fold.End < line) return false;
        if (fold.Start > last) {
            fold.Start -= count;
            fold.End -= count;
            return false;
        }
        return true;
    });
    Rebuild();
}

void TLineFolds::Clear() {
    foldable_.clear();
    folded_.clear();
    hidden_.clear();
}

} // namespace korvel
