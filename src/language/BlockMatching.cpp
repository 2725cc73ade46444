#include "BlockMatching.h"

#include "AsciiCase.h"

namespace korvel {

void TBlockMatcher::Add(TBlockEvent event) {
    switch (event.Edge) {
    case TBlockEdge::Open:
        open_.push_back(std::move(event));
        break;
    case TBlockEdge::Middle:
        if (open_.empty()) {
            if (piece_) leftovers_.push_back(std::move(event));  // its IF may be before the piece
        } else if (open_.back().Kind == TBlockKind::Conditional) {
            open_.back().Middles.push_back(event.Line);
        }
        break;
    case TBlockEdge::Close:
        Close(event);
        break;
    case TBlockEdge::None:
        break;
    }
}

void TBlockMatcher::Close(TBlockEvent& event) {
    // From the innermost open block outwards, up to the first macro body this keyword cannot end.
    size_t nearest = open_.size();
    size_t named = open_.size();
    bool reachedBottom = true;
    for (size_t k = open_.size(); k-- > 0;) {
        const TBlockEvent& block = open_[k];
        if (Closes(event.Kind, block.Kind)) {
            if (nearest == open_.size()) nearest = k;
            if (event.Name.empty()) {
                reachedBottom = false;
                break;
            }
            if (EqualsIgnoringCase(block.Name, event.Name)) {
                named = k;
                reachedBottom = false;
                break;
            }
        } else if (IsMacroBody(block.Kind)) {
            reachedBottom = false;
            break;
        }
    }
    if (named != open_.size()) {
        CloseAt(named, event.Line);
    } else if (reachedBottom && piece_) {
        // Its block may be below the piece: what it ends is decided with the whole text.
        HandOnOpenBlocks();
        leftovers_.push_back(std::move(event));
    } else if (nearest != open_.size()) {
        CloseAt(nearest, event.Line);
    }
}

void TBlockMatcher::CloseAt(size_t index, int line) {
    while (open_.size() > index + 1) {
        TBlockEvent& inner = open_.back();
        blocks_.push_back({inner.Line, line - 1, inner.Kind, false, std::move(inner.Middles)});
        open_.pop_back();
    }
    TBlockEvent& block = open_.back();
    blocks_.push_back({block.Line, line, block.Kind, true, std::move(block.Middles)});
    open_.pop_back();
}

void TBlockMatcher::HandOnOpenBlocks() {
    for (TBlockEvent& block : open_) leftovers_.push_back(std::move(block));
    open_.clear();
}

void TBlockMatcher::Finish(int lastLine) {
    if (piece_) {
        HandOnOpenBlocks();
        return;
    }
    while (!open_.empty()) {
        TBlockEvent& block = open_.back();
        blocks_.push_back({block.Line, lastLine, block.Kind, false, std::move(block.Middles)});
        open_.pop_back();
    }
}

} // namespace korvel
