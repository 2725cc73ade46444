#include "LineStates.h"

#include "LineLayout.h"

#include <algorithm>

namespace korvel {

TLineStates::TLineStates(TTextLines& lines) : lines_(lines) {
    lines_.AddListener(this);
}

TLineStates::~TLineStates() {
    lines_.RemoveListener(this);
    if (highlighter_ != nullptr) highlighter_->RemoveSubscriber(this);
}

void TLineStates::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == highlighter_) return;
    if (highlighter_ != nullptr) highlighter_->RemoveSubscriber(this);
    highlighter_ = highlighter;
    if (highlighter_ != nullptr) {
        highlighter_->AddSubscriber(this);
        FullRescan();
    }
    Invalidate(0, -1);
}

void TLineStates::RestoreStateBefore(int line) {
    const TLineState before = line == 0 ? nullptr : lines_.State(line - 1);
    // A marker before a line would mean a rescan was skipped; the reset state is the safe guess.
    if (line == 0 || before == InsertedLineMarker()) {
        highlighter_->ResetLineState();
    } else {
        highlighter_->SetLineState(before);
    }
}

const std::vector<TCustomHighlighter::TResumePoint>* TLineStates::ResumePointsOf(int line) const {
    const TLongLine* longLine = longLines_.Find(line);
    return longLine == nullptr || longLine->Points.empty() ? nullptr : &longLine->Points;
}

int32_t TLineStates::BeginLineAround(int line, int firstByte, int endByte) {
    RestoreStateBefore(line);
    const std::string_view text = lines_[line];
    const auto length = static_cast<int32_t>(text.size());
    const TLongLine* longLine = longLines_.Find(line);
    const TLineState start = highlighter_->LineState();
    if (longLine != nullptr && !longLine->Points.empty() && longLine->StartState == start) {
        const auto& points = longLine->Points;
        const auto byByte = [](const TCustomHighlighter::TResumePoint& point, int byte) { return point.Byte < byte; };
        const auto last = std::lower_bound(points.begin(), points.end(), firstByte + 1, byByte);
        const TCustomHighlighter::TResumePoint from = last == points.begin() ? TCustomHighlighter::TResumePoint{0, start} : *(last - 1);
        const auto next = std::lower_bound(points.begin(), points.end(), endByte, byByte);
        const int32_t readEnd = next == points.end() ? length : next->Byte;
        if (highlighter_->StartLinePart(text, line, start, from, readEnd)) return readEnd;
    }
    highlighter_->StartLine(text, line);
    return length;
}

TLineState TLineStates::ScanLine(int line, TLineEdit edit) {
    const std::string_view text = lines_[line];
    ++linesScanned_;
    if (text.size() < static_cast<size_t>(LongLineBytes)) {
        longLines_.Erase(line);
        highlighter_->StartLine(text, line);
        highlighter_->ScanToLineEnd();
        return highlighter_->LineState();
    }
    using TResumePoint = TCustomHighlighter::TResumePoint;
    const auto length = static_cast<int32_t>(text.size());
    const TLineState start = highlighter_->LineState();
    TLongLine& longLine = longLines_[line];
    // The points before the change stay; a scan from the last of them adds the rest again.
    std::vector<TResumePoint>& points = longLine.Points;
    TResumePoint from{0, start};
    // The points after the change, where their bytes are now; the line ended in `oldEnd`.
    std::vector<TResumePoint> unchanged;
    const TLineState oldEnd = lines_.State(line);
    if (longLine.StartState == start) {
        const auto after = std::find_if(points.begin(), points.end(), [&](const auto& point) { return point.Byte >= edit.Byte; });
        if (edit.Removed >= 0 && oldEnd != InsertedLineMarker()) {
            for (auto point = after; point != points.end(); ++point) {
                if (point->Byte >= edit.Byte + edit.Removed) {
                    unchanged.push_back({point->Byte - edit.Removed + edit.Inserted, point->State});
                }
            }
        }
        if (after != points.begin()) from = *(after - 1);
        points.erase(after, points.end());
    } else {
        points.clear();
    }
    longLine.StartState = start;
    highlighter_->RecordResumePoints(&points, ResumeSpacing);

    // A scan that comes to a token start where one was before, in the same state, reads the rest
    // of the line as before: equal states and equal text give equal tokens. The scan reads first
    // only a little past the first such place, so that a key costs the same however long the
    // line; a stop before that part's end depends on no byte after it. Only when it meets none
    // there does it read on to the line's end.
    enum class TScan { NotBegun, Met, Ended, Open };
    const auto scan = [&](int32_t readEnd) {
        if (!highlighter_->StartLinePart(text, line, start, from, readEnd)) return TScan::NotBegun;
        for (size_t index = 0; index < unchanged.size() && unchanged[index].Byte < readEnd; ++index) {
            int32_t at = 0;
            if (!highlighter_->ScanToTokenStartFrom(unchanged[index].Byte, at)) return TScan::Ended;
            if (at == unchanged[index].Byte && highlighter_->LineState() == unchanged[index].State) {
                points.insert(points.end(), unchanged.begin() + static_cast<std::ptrdiff_t>(index), unchanged.end());
                return TScan::Met;
            }
        }
        return TScan::Open;
    };
    TScan result = TScan::NotBegun;
    const int32_t nearEnd = unchanged.empty() ? length : unchanged.front().Byte + 2 * ResumeSpacing;
    if (nearEnd < length) {
        const size_t kept = points.size();
        result = scan(nearEnd);
        if (result != TScan::Met) points.resize(kept);
    }
    if (result != TScan::Met) result = scan(length);
    if (result == TScan::NotBegun) {
        points.clear();
        highlighter_->StartLine(text, line);
    }
    if (result == TScan::NotBegun || result == TScan::Open) highlighter_->ScanToLineEnd();
    highlighter_->RecordResumePoints(nullptr, 0);
    if (result != TScan::Met) return highlighter_->LineState();
    highlighter_->SetLineState(oldEnd);
    return oldEnd;
}

void TLineStates::FullRescan() {
    longLines_.Clear();
    if (highlighter_ == nullptr || lines_.Count() == 0) return;
    highlighter_->ResetLineState();
    for (int line = 0; line < lines_.Count(); ++line) lines_.SetState(line, ScanLine(line));
    if (logging_) scanRuns_.push_back({0, lines_.Count() - 1});
}

int TLineStates::RescanFrom(int line, TLineEdit edit) {
    if (line >= lines_.Count()) return -1;
    RestoreStateBefore(line);
    const int first = line;
    for (;;) {
        const TLineState state = ScanLine(line, line == first ? edit : TLineEdit{});
        if (state == lines_.State(line)) break;
        lines_.SetState(line, state);
        if (line == lines_.Count() - 1) break;
        ++line;
    }
    if (logging_) scanRuns_.push_back({first, line});
    return line;
}

void TLineStates::Invalidate(int first, int last) {
    if (OnInvalidate) OnInvalidate(first, last);
}

void TLineStates::LineChanged(int line) {
    LineChangedFrom(line, 0);
}

void TLineStates::LineChangedFrom(int line, int byte) {
    LineEdited(line, {byte});
}

void TLineStates::LineBytesReplaced(int line, int byte, int removed, int inserted) {
    LineEdited(line, {byte, removed, inserted});
}

void TLineStates::LineEdited(int line, TLineEdit edit) {
    if (highlighter_ == nullptr) {
        Invalidate(line, line);
        return;
    }
    const int stop = RescanFrom(line, edit);
    Invalidate(line, stop < line ? line : stop);
}

void TLineStates::LinesInserted(int line, int count) {
    longLines_.LinesInserted(line, count);
    if (highlighter_ != nullptr) {
        // Every inserted line must get a state, even if a rescan settles before reaching it.
        int stop = RescanFrom(line);
        while (stop >= 0 && stop < line + count - 1) stop = RescanFrom(stop + 1);
    }
    Invalidate(line, -1);
}

void TLineStates::LinesDeleted(int line, int count) {
    longLines_.LinesDeleted(line, count);
    if (highlighter_ != nullptr) RescanFrom(line);
    Invalidate(line, -1);
}

void TLineStates::LinesReset() {
    FullRescan();
    Invalidate(0, -1);
}

void TLineStates::HighlighterAttributesChanged(TCustomHighlighter& sender) {
    if (&sender != highlighter_) return;
    FullRescan();
    if (OnRulesChanged) OnRulesChanged();
    Invalidate(0, -1);
}

} // namespace korvel
