#include "LineAnchors.h"

#include <algorithm>
#include <climits>

namespace korvel {

TLineAnchors::TLineAnchors(TTextLines& lines) : lines_(lines) {
    lines_.AddListener(this);
}

TLineAnchors::~TLineAnchors() {
    lines_.RemoveListener(this);
}

TLineAnchors::TAnchors* TLineAnchors::AnchorsUpTo(int line, int byte, int column) {
    const std::string_view text = lines_[line];
    if (text.size() < static_cast<size_t>(LongLineBytes)) {
        anchors_.Erase(line);
        return nullptr;
    }
    TAnchors& anchors = anchors_[line];
    if (anchors.Encoding != lines_.Encoding()) anchors = TAnchors{{TLineAnchor{}}, false, lines_.Encoding()};
    const auto past = [&] { return anchors.Known.back().Byte > byte || anchors.Known.back().Column > column; };
    if (anchors.Complete || past()) return &anchors;
    TCharWalk walk{text, lines_.Encoding(), anchors.Known.back()};
    while (!walk.AtEnd()) {
        walk.Step();
        if (walk.At.Byte - anchors.Known.back().Byte >= AnchorSpacing) {
            anchors.Known.push_back(walk.At);
            if (past()) return &anchors;
        }
    }
    anchors.Complete = true;
    return &anchors;
}

namespace {

// The last of `known` (in order) whose `field` is at most `value`; the first is the line's start.
TLineAnchor LastUpTo(const std::vector<TLineAnchor>& known, int value, int TLineAnchor::*field) {
    return *(std::upper_bound(known.begin(), known.end(), value,
                              [field](int limit, const TLineAnchor& anchor) { return limit < anchor.*field; }) -
             1);
}

} // namespace

TLineAnchor TLineAnchors::AtByte(int line, int byte) {
    const TAnchors* anchors = AnchorsUpTo(line, byte, INT_MAX);
    return anchors == nullptr ? TLineAnchor{} : LastUpTo(anchors->Known, byte, &TLineAnchor::Byte);
}

TLineAnchor TLineAnchors::AtColumn(int line, int column) {
    const TAnchors* anchors = AnchorsUpTo(line, INT_MAX, column);
    return anchors == nullptr ? TLineAnchor{} : LastUpTo(anchors->Known, column, &TLineAnchor::Column);
}

int TLineAnchors::AnchorByteAfter(const TAnchors& anchors, int line, int byte) const {
    const auto after = std::lower_bound(anchors.Known.begin(), anchors.Known.end(), byte,
                                        [](const TLineAnchor& anchor, int value) { return anchor.Byte < value; });
    return after == anchors.Known.end() ? static_cast<int>(lines_[line].size()) : after->Byte;
}

int TLineAnchors::ColumnOfByte(int line, int byte) {
    TCharWalk walk{lines_[line], lines_.Encoding(), AtByte(line, byte)};
    while (walk.At.Byte < byte && !walk.AtEnd()) walk.Step();
    return walk.At.Column;
}

TLineLayout TLineAnchors::AroundBytes(int line, int firstByte, int endByte) {
    const std::string_view text = lines_[line];
    const TAnchors* anchors = AnchorsUpTo(line, std::max(firstByte, endByte), INT_MAX);
    if (anchors == nullptr) return TLineLayout(text, lines_.Encoding());
    return TLineLayout(text, lines_.Encoding(), AtByte(line, firstByte), AnchorByteAfter(*anchors, line, endByte));
}

TLineLayout TLineAnchors::AroundColumns(int line, int firstColumn, int endColumn) {
    const std::string_view text = lines_[line];
    const TAnchors* anchors = AnchorsUpTo(line, INT_MAX, std::max(firstColumn, endColumn));
    if (anchors == nullptr) return TLineLayout(text, lines_.Encoding());
    const auto after = std::lower_bound(anchors->Known.begin(), anchors->Known.end(), endColumn,
                                        [](const TLineAnchor& anchor, int value) { return anchor.Column < value; });
    const int endByte = after == anchors->Known.end() ? static_cast<int>(text.size()) : after->Byte;
    return TLineLayout(text, lines_.Encoding(), AtColumn(line, firstColumn), endByte);
}

void TLineAnchors::LineChangedFrom(int line, int byte) {
    TAnchors* anchors = anchors_.Find(line);
    if (anchors == nullptr) return;
    // Where a character starts, and its column, hang on the bytes before it and on at most three
    // after the start of the character before it.
    const auto stale = std::find_if(anchors->Known.begin() + 1, anchors->Known.end(),
                                    [byte](const TLineAnchor& anchor) { return anchor.Byte + 4 > byte; });
    anchors->Known.erase(stale, anchors->Known.end());
    anchors->Complete = false;
}

} // namespace korvel
