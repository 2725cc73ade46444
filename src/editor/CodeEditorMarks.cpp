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

const QColor MarkFill(255, 200, 0, 90);
const QColor MarkBorder(214, 140, 0);

} // namespace

void TCodeEditor::SetMarkSource(TMarkSource source) {
    markSource_ = std::move(source);
    viewport()->update();
}

std::vector<TTextRange> TCodeEditor::Marks(int firstLine, int lastLine) const {
    std::vector<TTextRange> marks;
    if (!markSource_) return marks;
    for (int line = std::max(0, firstLine); line <= std::min(lastLine, Lines().Count() - 1); ++line) {
        markSource_(line, 0, static_cast<int>(Lines()[line].size()), marks);
    }
    return marks;
}

void TCodeEditor::PaintMarks(QPainter& painter, int first, int last) {
    if (!markSource_ || first > last) return;
    const TTextRange selection{model_.SelStart(), model_.SelEnd()};
    const int top = verticalScrollBar()->value();
    // Only the visible columns are laid out, and of a long line only they are asked about: a
    // line may be megabytes long.
    const int firstColumn = horizontalScrollBar()->value();
    const int endColumn = firstColumn + CharsInWindow() + 1;
    painter.save();
    painter.setPen(MarkBorder);
    for (int line = first; line <= last; ++line) {
        const int length = static_cast<int>(Lines()[line].size());
        std::optional<TLineLayout> layout;
        if (length >= LongLineBytes) layout.emplace(model_.Anchors().AroundColumns(line, firstColumn, endColumn));
        marks_.clear();
        markSource_(line, layout ? layout->Start().Byte : 0, layout ? layout->ByteLength() : length, marks_);
        for (const TTextRange& mark : marks_) {
            // The selected match shows in the selection's colours alone.
            if (mark == selection || mark.Start.Line != line) continue;
            if (!layout) layout.emplace(model_.Anchors().AroundColumns(line, firstColumn, endColumn));
            const int endByte = mark.End.Line == line ? mark.End.Byte : layout->ByteLength();
            if (endByte < layout->Start().Byte || mark.Start.Byte > layout->ByteLength()) continue;  // out of view
            const qreal left = ColumnX(layout->ColumnOfByte(mark.Start.Byte));
            const qreal right = ColumnX(layout->ColumnOfByte(endByte));
            const qreal y = (line - top) * lineHeight_;
            if (mark.Start == mark.End) {
                painter.fillRect(QRectF(left - 1, y, 2, lineHeight_), MarkBorder);
                continue;
            }
            const QRectF box(left, y, right - left, lineHeight_);
            painter.fillRect(box, MarkFill);
            painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    painter.restore();
}

} // namespace korvel
