// Marks over the text of the code editor: the source names the ranges of the lines on screen,
// and each is painted as a translucent box, so that the text and its colours still show.
#include "CodeEditor.h"

#include "LineAnchors.h"

#include <QPainter>
#include <QScrollBar>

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
    if (markSource_ && firstLine <= lastLine) markSource_(firstLine, lastLine, marks);
    return marks;
}

void TCodeEditor::PaintMarks(QPainter& painter, int first, int last) {
    if (!markSource_ || first > last) return;
    marks_.clear();
    markSource_(first, last, marks_);
    const TTextRange selection{model_.SelStart(), model_.SelEnd()};
    const int top = verticalScrollBar()->value();
    // Only the visible columns are laid out: a line may be megabytes long.
    const int firstColumn = horizontalScrollBar()->value();
    const int endColumn = firstColumn + CharsInWindow() + 1;
    int layoutLine = -1;
    std::optional<TLineLayout> layout;
    painter.save();
    painter.setPen(MarkBorder);
    for (const TTextRange& mark : marks_) {
        // The selected match shows in the selection's colours alone.
        if (mark == selection || mark.Start.Line < first || mark.Start.Line > last) continue;
        if (mark.Start.Line != layoutLine) {
            layoutLine = mark.Start.Line;
            layout.emplace(model_.Anchors().AroundColumns(layoutLine, firstColumn, endColumn));
        }
        const int endByte = mark.End.Line == mark.Start.Line ? mark.End.Byte : layout->ByteLength();
        if (endByte < layout->Start().Byte || mark.Start.Byte > layout->ByteLength()) continue;  // out of view
        const qreal left = ColumnX(layout->ColumnOfByte(mark.Start.Byte));
        const qreal right = ColumnX(layout->ColumnOfByte(endByte));
        const QRectF box(left, (layoutLine - top) * lineHeight_, right - left, lineHeight_);
        painter.fillRect(box, MarkFill);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

} // namespace korvel
