// Marks over the text of the code editor: the source names the ranges of the lines on screen,
// and each is painted as a translucent box, so that the text and its colours still show; an
// empty one (a place, such as the start of a line) as a thin bar.
#include "CodeEditor.h"

#include "LineAnchors.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace korvel {

namespace {

// Amber in both themes; on a dark background a lighter border and less fill, so that the
// light text under the fill stays as readable as dark text does under it on a light one.
const QColor MarkFill(255, 200, 0, 90);
const QColor MarkBorder(214, 140, 0);
const QColor DarkMarkFill(255, 200, 0, 60);
const QColor DarkMarkBorder(240, 180, 40);
const QColor PairFill(120, 160, 255, 60);
const QColor PairBorder(60, 100, 200);

} // namespace

void TCodeEditor::SetMarkSource(TMarkSource source) {
    markSource_ = std::move(source);
    viewport()->update();
}

void TCodeEditor::SetPairMarks(std::vector<TTextRange> marks) {
    if (marks == pairMarks_) return;
    for (const TTextRange& mark : pairMarks_) InvalidateLines(mark.Start.Line, mark.Start.Line);
    pairMarks_ = std::move(marks);
    for (const TTextRange& mark : pairMarks_) InvalidateLines(mark.Start.Line, mark.Start.Line);
}

std::vector<TTextRange> TCodeEditor::Marks(int firstLine, int lastLine) const {
    std::vector<TTextRange> marks;
    if (!markSource_) return marks;
    for (int line = std::max(0, firstLine); line <= std::min(lastLine, Lines().Count() - 1); ++line) {
        markSource_(line, 0, static_cast<int>(Lines()[line].size()), marks);
    }
    return marks;
}

void TCodeEditor::PaintMarks(QPainter& painter, int firstRow, int lastRow) {
    if ((!markSource_ && pairMarks_.empty()) || firstRow > lastRow) return;
    const TTextRange selection{model_.SelStart(), model_.SelEnd()};
    // Only the visible columns are laid out, and of a long line only they are asked about: a
    // line may be megabytes long.
    const int firstColumn = horizontalScrollBar()->value();
    const int endColumn = firstColumn + CharsInWindow() + 1;
    const bool dark = RelativeLuminance(RgbOf(palette().color(QPalette::Base))) < 0.5;
    const QColor& markFill = dark ? DarkMarkFill : MarkFill;
    const QColor& markBorder = dark ? DarkMarkBorder : MarkBorder;
    painter.save();
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = LineOfRow(row);
        const int length = static_cast<int>(Lines()[line].size());
        std::optional<TLineLayout> layout;
        if (length >= LongLineBytes) layout.emplace(model_.Anchors().AroundColumns(line, firstColumn, endColumn));
        marks_.clear();
        if (markSource_) markSource_(line, layout ? layout->Start().Byte : 0, layout ? layout->ByteLength() : length, marks_);
        const size_t found = marks_.size();
        for (const TTextRange& pair : pairMarks_) {
            if (pair.Start.Line == line) marks_.push_back(pair);
        }
        for (size_t m = 0; m < marks_.size(); ++m) {
            const TTextRange& mark = marks_[m];
            const bool isPair = m >= found;
            // The selected match shows in the selection's colours alone.
            if ((!isPair && mark == selection) || mark.Start.Line != line) continue;
            if (!layout) layout.emplace(model_.Anchors().AroundColumns(line, firstColumn, endColumn));
            const int endByte = mark.End.Line == line ? mark.End.Byte : layout->ByteLength();
            if (endByte < layout->Start().Byte || mark.Start.Byte > layout->ByteLength()) continue;  // out of view
            const qreal left = ColumnX(layout->ColumnOfByte(mark.Start.Byte));
            const qreal right = ColumnX(layout->ColumnOfByte(endByte));
            const qreal y = LineTop(line);
            const QColor& edge = isPair ? PairBorder : markBorder;
            if (mark.Start == mark.End) {
                painter.fillRect(QRectF(left - 1, y, 2, lineHeight_), edge);
                continue;
            }
            const QRectF box(left, y, right - left, lineHeight_);
            painter.setPen(edge);
            painter.fillRect(box, isPair ? PairFill : markFill);
            painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    painter.restore();
}

} // namespace korvel
