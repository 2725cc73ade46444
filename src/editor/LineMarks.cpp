/*
 * Keeps marked line numbers in a sorted set and calls the change handler only when the set really
 * changed. Edits rebuild the set: marks before `line` stay, and later ones shift by `count`.
 */
#include "LineMarks.h"

namespace korvel {

bool TLineMarks::Toggle(int line) {
    Set(line, !Has(line));
    return Has(line);
}

void TLineMarks::Set(int line, bool marked) {
    // Negative lines and calls that would change nothing return without notifying.
    if (line < 0 || Has(line) == marked) return;
    if (marked) {
        lines_.insert(line);
    } else {
        lines_.erase(line);
    }
    Changed();
}

void TLineMarks::Clear() {
    if (lines_.empty()) return;
    lines_.clear();
    Changed();
}

void TLineMarks::LinesInserted(int line, int count) {
    if (count <= 0 || lines_.lower_bound(line) == lines_.end()) return;
    std::set<int> moved(lines_.begin(), lines_.lower_bound(line));
    for (auto at = lines_.lower_bound(line); at != lines_.end(); ++at) moved.insert(*at + count);
    lines_ = std::move(moved);
    Changed();
}

void TLineMarks::LinesDeleted(int line, int count) {
    if (count <= 0 || lines_.lower_bound(line) == lines_.end()) return;
    std::set<int> kept(lines_.begin(), lines_.lower_bound(line));
    // Marks in [line, line + count) are dropped. For marks 2, 5 and 9, deleting 2 lines at 4 gives
    // 2 and 7.
    for (auto at = lines_.lower_bound(line + count); at != lines_.end(); ++at) kept.insert(*at - count);
    lines_ = std::move(kept);
    Changed();
}

void TLineMarks::LinesReset() { Clear(); }

} // namespace korvel
