// Folding in the code editor: the ranges that can fold, the folds the user makes, the gutter's
// fold marks and the label after a folded header, and how the caret keeps off hidden lines.
#include "CodeEditor.h"

#include "GutterArea.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace korvel {

// Replaces the foldable ranges in one change without scrolling to the caret. ChangeFolds counts it
// as a fold change only when the number of folded ranges differs afterwards, so the scroll ranges,
// top line and FoldsChanged are touched only then. The gutter is repainted in every case, since
// its marks follow the new ranges.
void TCodeEditor::SetFoldableRanges(std::vector<TFoldRange> ranges) {
    RunChange([&] {
        ChangeFolds([&] {
            const size_t folded = folds_.Folded().size();
            folds_.SetFoldable(std::move(ranges));
            return folds_.Folded().size() != folded;
        });
        gutterArea_->update();
    }, false);
}

// Unfolds a folded header, or else folds the range that starts on it, and returns whether the
// folds changed. A line with no foldable range starting on it returns false.
bool TCodeEditor::ToggleFold(int headerLine) {
    bool changed = false;
    RunChange([&] {
        if (folds_.IsFolded(headerLine)) {
            changed = ChangeFolds([&] { return folds_.Unfold(headerLine); });
            return;
        }
        const std::optional<TFoldRange> range = folds_.FoldableAt(headerLine);
        if (!range) return;
        // The caret may not stay on a line that goes out of sight.
        if (range->Start < model_.Caret().Line && model_.Caret().Line <= range->End) {
            model_.SetCaret({headerLine, static_cast<int>(Lines()[headerLine].size())}, false);
        }
        changed = ChangeFolds([&] { return folds_.Fold(*range); });
    }, false);
    return changed;
}

// Goes through ToggleFold on the enclosing range's start, so if that header is already folded it
// is unfolded instead, and with no enclosing range it returns false.
bool TCodeEditor::FoldAroundCaret() {
    const std::optional<TFoldRange> range = folds_.FoldableAround(model_.Caret().Line);
    return range && ToggleFold(range->Start);
}

bool TCodeEditor::UnfoldAtCaret() {
    const int line = model_.Caret().Line;
    return folds_.IsFolded(line) && ToggleFold(line);
}

// Runs with followCaret true, so after the change the view scrolls to wherever the caret ends up.
bool TCodeEditor::FoldAll() {
    bool changed = false;
    RunChange([&] {
        changed = ChangeFolds([&] { return folds_.FoldAll(); });
        // The caret goes to the header of the outermost fold that hides it.
        const int line = model_.Caret().Line;
        if (folds_.IsHidden(line)) {
            // A hidden line shares its screen row with the visible header above it, so mapping the
            // line to its row and back gives that header.
            const int header = LineOfRow(RowOfLine(line));
            model_.SetCaret({header, static_cast<int>(Lines()[header].size())}, false);
        }
    }, true);
    return changed;
}

bool TCodeEditor::UnfoldAll() {
    bool changed = false;
    RunChange([&] { changed = ChangeFolds([&] { return folds_.UnfoldAll(); }); }, true);
    return changed;
}

void TCodeEditor::SetFoldLabel(std::function<QString(int)> label) {
    foldLabel_ = std::move(label);
    viewport()->update();
}

// Without a label function, 5 hidden lines show as "… 5".
QString TCodeEditor::FoldLabel(int hiddenLines) const {
    return foldLabel_ ? foldLabel_(hiddenLines) : QStringLiteral("\u2026 %1").arg(hiddenLines);
}

// Remembers which document line is at the top of the window, and puts that line back at the top by
// its new row afterwards, so that folding above the window does not shift the visible text. The
// scroll ranges are updated first because the number of rows has changed. If change() reports
// nothing, nothing is touched and the result is false.
bool TCodeEditor::ChangeFolds(const std::function<bool()>& change) {
    const int topLine = LineOfRow(TopRow());
    if (!change()) return false;
    UpdateScrollRanges();
    verticalScrollBar()->setValue(RowOfLine(topLine));
    viewport()->update();
    gutterArea_->update();
    emit FoldsChanged();
    return true;
}

int TCodeEditor::FoldLaneWidth() const {
    if (!gutter_.ShowFoldMarks) return 0;
    // For example, a line height of 16 gives 12 | 1 = 13, and a line height of 10 gives max(9, 7)
    // | 1 = 9.
    return std::max(9, lineHeight_ * 3 / 4) | 1;  // odd, so that the mark has a middle pixel
}

// --- The caret -----------------------------------------------------------------------------------

int TCodeEditor::LineRowsFromCaret(int rows) const {
    // A folded block counts as one row, so moving a number of rows from the caret's row lands on a
    // visible line past any hidden ones.
    return LineOfRow(RowOfLine(model_.Caret().Line) + rows);
}

void TCodeEditor::StepOverFold(bool forward, bool extendSelection) {
    const int line = model_.Caret().Line;
    if (!folds_.IsHidden(line)) return;
    const int header = LineOfRow(RowOfLine(line));
    const int after = LineOfRow(RowOfLine(line) + 1);
    if (forward && after > line) {
        model_.SetCaret({after, 0}, extendSelection);
    } else {
        model_.SetCaret({header, static_cast<int>(Lines()[header].size())}, extendSelection);
    }
}

// --- Painting --------------------------------------------------------------------------------------

void TCodeEditor::PaintFoldMark(QPainter& painter, int line, int y) {
    // Only lines where a foldable range starts get a mark. It has a horizontal stroke always, plus
    // a vertical one when folded, so it shows a plus when folded and a minus when open.
    const std::optional<TFoldRange> range = folds_.FoldableAt(line);
    if (!range) return;
    const int lane = FoldLaneWidth();
    const int border = gutter_.BorderStyle == gbsNone ? 0 : 2;
    const int size = lane - 2;
    // Counted from the gutter's right edge, less 2 pixels when a border is drawn.
    const int left = gutterArea_->width() - border - lane + 1;
    const int top = y + (lineHeight_ - size) / 2;
    // With a lane of 13, size is 11, and the QRect is given width and height 10 so that its middle
    // falls on a whole pixel.
    const QRect box(left, top, size - 1, size - 1);
    const QPalette& colors = palette();
    painter.save();
    painter.setPen(colors.color(QPalette::Mid));
    painter.fillRect(box, colors.color(QPalette::Base));
    painter.drawRect(box);
    painter.setPen(colors.color(QPalette::Text));
    const int middleY = box.top() + box.height() / 2;
    const int middleX = box.left() + box.width() / 2;
    painter.drawLine(box.left() + 2, middleY, box.right() - 2, middleY);
    if (folds_.IsFolded(line)) painter.drawLine(middleX, box.top() + 2, middleX, box.bottom() - 2);
    painter.restore();
}

void TCodeEditor::PaintFoldLabel(QPainter& painter, int line, int y, qreal textEnd) {
    // Only a line with lines hidden below it gets a label. It is drawn as a rounded box one
    // character width past the end of the text, as wide as the label plus one character, with the
    // text inset by half a character.
    const int hidden = folds_.HiddenBelow(line);
    if (hidden <= 0) return;
    const QString label = FoldLabel(hidden);
    const QFontMetricsF metrics(font());
    const qreal left = textEnd + charWidth_;
    const QRectF box(left, y + 1, metrics.horizontalAdvance(label) + charWidth_, lineHeight_ - 2);
    const QPalette& colors = palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(box, 3, 3);
    painter.fillPath(outline, colors.color(QPalette::AlternateBase));
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawPath(outline);
    painter.setFont(font());
    painter.setPen(colors.color(QPalette::PlaceholderText));
    painter.drawText(QPointF(left + charWidth_ / 2, y + ascent_), label);
    painter.restore();
}

} // namespace korvel
