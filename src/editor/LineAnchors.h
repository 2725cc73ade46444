// Where the characters of long lines stand on screen, without walking those lines from their start
// for every question: for each line of LongLineBytes or more that has been asked about, an anchor
// (a byte where a character starts, and its display column) about every AnchorSpacing bytes, found
// by walking the line only as far as asked, and kept until the line changes before it. Layouts of
// long lines are then built for the part around what is asked, from the anchor before it.
#pragma once

#include "LineLayout.h"
#include "LongLineMap.h"
#include "TextLines.h"

#include <vector>

namespace korvel {

class TLineAnchors final : public ITextLinesListener {
public:
    static constexpr int AnchorSpacing = 4 * 1024;

    explicit TLineAnchors(TTextLines& lines);
    ~TLineAnchors();
    TLineAnchors(const TLineAnchors&) = delete;
    TLineAnchors& operator=(const TLineAnchors&) = delete;

    // The last anchor at or before `byte`; at or left of `column`. A short line's is its start.
    TLineAnchor AtByte(int line, int byte);
    TLineAnchor AtColumn(int line, int column);

    int ColumnOfByte(int line, int byte);
    // The layout of the characters of `line` that cover bytes `firstByte` to `endByte`, and of
    // those that cover display columns `firstColumn` to `endColumn`: from an anchor before them
    // to one after (or the line's end). A short line's whole.
    TLineLayout AroundBytes(int line, int firstByte, int endByte);
    TLineLayout AroundColumns(int line, int firstColumn, int endColumn);

private:
    struct TAnchors {
        std::vector<TLineAnchor> Known{TLineAnchor{}};  // in order, from the line's start
        bool Complete = false;                          // the last anchor is the line's last
        TTextEncoding Encoding = TTextEncoding::Utf8;    // whose characters they count
    };

    // The anchors of a long line, known at least until one lies past `byte` or `column`.
    TAnchors* AnchorsUpTo(int line, int byte, int column);
    // The first known anchor at or after a byte, or the line's end.
    int AnchorByteAfter(const TAnchors& anchors, int line, int byte) const;

    void LineChanged(int line) override { anchors_.Erase(line); }
    void LineChangedFrom(int line, int byte) override;
    void LinesInserted(int line, int count) override { anchors_.LinesInserted(line, count); }
    void LinesDeleted(int line, int count) override { anchors_.LinesDeleted(line, count); }
    void LinesReset() override { anchors_.Clear(); }

    TTextLines& lines_;
    TLongLineMap<TAnchors> anchors_;
};

} // namespace korvel
