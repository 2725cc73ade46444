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

TLineState TLineStates::ScanLine(int line, int byte) {
    const std::string_view text = lines_[line];
    ++linesScanned_;
    if (text.size() < static_cast<size_t>(LongLineBytes)) {
        longLines_.Erase(line);
        highlighter_->StartLine(text, line);
        highlighter_->ScanToLineEnd();
        return highlighter_->LineState();
    }
    const TLineState start = highlighter_->LineState();
    TLongLine& longLine = longLines_[line];
    // The points before the change stay; a scan from the last of them adds the rest again.
    std::vector<TCustomHighlighter::TResumePoint>& points = longLine.Points;
    highlighter_->RecordResumePoints(&points, ResumeSpacing);
    bool resumed = false;
    if (byte > 0 && longLine.StartState == start) {
        const auto after = std::find_if(points.begin(), points.end(), [byte](const auto& point) { return point.Byte >= byte; });
        if (after != points.begin()) {
            const TCustomHighlighter::TResumePoint from = *(after - 1);
            points.erase(after, points.end());
            resumed = highlighter_->StartLinePart(text, line, start, from, static_cast<int32_t>(text.size()));
        }
    }
    if (!resumed) {
        points.clear();
        highlighter_->StartLine(text, line);
    }
    longLine.StartState = start;
    highlighter_->ScanToLineEnd();
    highlighter_->RecordResumePoints(nullptr, 0);
    return highlighter_->LineState();
}

void TLineStates::FullRescan() {
    longLines_.Clear();
    if (highlighter_ == nullptr || lines_.Count() == 0) return;
    highlighter_->ResetLineState();
    for (int line = 0; line < lines_.Count(); ++line) lines_.SetState(line, ScanLine(line));
    if (logging_) scanRuns_.push_back({0, lines_.Count() - 1});
}

int TLineStates::RescanFrom(int line, int byte) {
    if (line >= lines_.Count()) return -1;
    RestoreStateBefore(line);
    const int first = line;
    for (;;) {
        const TLineState state = ScanLine(line, line == first ? byte : 0);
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
    if (highlighter_ == nullptr) {
        Invalidate(line, line);
        return;
    }
    const int stop = RescanFrom(line, byte);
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
