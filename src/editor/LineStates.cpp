#include "LineStates.h"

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

TLineState TLineStates::ScanLine(int line) {
    highlighter_->StartLine(lines_[line], line);
    highlighter_->ScanToLineEnd();
    ++linesScanned_;
    return highlighter_->LineState();
}

void TLineStates::FullRescan() {
    if (highlighter_ == nullptr || lines_.Count() == 0) return;
    highlighter_->ResetLineState();
    for (int line = 0; line < lines_.Count(); ++line) lines_.SetState(line, ScanLine(line));
    if (logging_) scanRuns_.push_back({0, lines_.Count() - 1});
}

int TLineStates::RescanFrom(int line) {
    if (line >= lines_.Count()) return -1;
    RestoreStateBefore(line);
    const int first = line;
    for (;;) {
        const TLineState state = ScanLine(line);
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
    if (highlighter_ == nullptr) {
        Invalidate(line, line);
        return;
    }
    const int stop = RescanFrom(line);
    Invalidate(line, stop < line ? line : stop);
}

void TLineStates::LinesInserted(int line, int count) {
    if (highlighter_ != nullptr) {
        // Every inserted line must get a state, even if a rescan settles before reaching it.
        int stop = RescanFrom(line);
        while (stop >= 0 && stop < line + count - 1) stop = RescanFrom(stop + 1);
    }
    Invalidate(line, -1);
}

void TLineStates::LinesDeleted(int line, int /*count*/) {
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
