// Mouse input of the code editor: placing the caret, selecting, dragging the selection, the
// context menu, and Ctrl with the wheel asking for another text size.
#include "CodeEditor.h"

#include "TextConversion.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace korvel {

namespace {

// The selection is half-open, so a point exactly at its end counts as outside, and a click there
// starts a new selection rather than a drag.
bool InsideSelection(const TEditorModel& model, TTextPos pos) {
    return model.HasSelection() && model.SelStart() <= pos && pos < model.SelEnd();
}

} // namespace

// Without Ctrl the wheel scrolls as usual. With Ctrl the deltas are summed: three events of 40
// make one step. A total of -250 gives -2 steps and keeps -10, because integer division rounds
// toward zero.
void TCodeEditor::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // A fine-grained wheel or a touchpad sends parts of a notch; a step is a whole notch.
    constexpr int Notch = 120;
    zoomWheelTurn_ += event->angleDelta().y();
    const int steps = zoomWheelTurn_ / Notch;
    zoomWheelTurn_ -= steps * Notch;
    if (steps != 0) emit ZoomRequested(steps);
}

void TCodeEditor::mousePressEvent(QMouseEvent* event) {
    // Only the left button places the caret; other buttons are ignored here.
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    lastMousePoint_ = point;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const TTextPos pos = PositionAt(point);
    if (!shift && Options().Contains(eoDragDropEditing) && InsideSelection(model_, pos)) {
        // Perhaps the start of a drag; a release without moving places the caret.
        dragPending_ = true;
        pressPoint_ = point;
        return;
    }
    const int line = pos.Line;
    const int column = ColumnAt(point.x());
    // Only exactly Ctrl takes this path. It places the caret without extending the selection and
    // reports the caret as it stands after the change. selecting_ stays false, so a following move
    // does not select.
    if (event->modifiers() == Qt::ControlModifier) {
        RunGuarded([&] { model_.SetCaretAtColumn(line, column, false); });
        emit ControlClicked(model_.Caret());
        return;
    }
    selecting_ = true;
    RunGuarded([&] { model_.SetCaretAtColumn(line, column, shift); });
}

void TCodeEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    lastMousePoint_ = point;
    if (dragPending_) {
        // The drag starts once the mouse has moved the platform's drag distance, measured as a
        // Manhattan length, from the press.
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            dragPending_ = false;
            StartDrag();
        }
        return;
    }
    // The button test stops a selection from following a mouse whose release was never seen.
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    RunGuarded([&] { ExtendMouseSelection(point); });
    // The scroll timer runs while the mouse is outside the viewport and stops as soon as it comes
    // back in.
    if (viewport()->rect().contains(point)) {
        scrollTimer_->stop();
    } else if (!scrollTimer_->isActive()) {
        scrollTimer_->start();
    }
}

void TCodeEditor::ExtendMouseSelection(const QPoint& viewportPoint) {
    // Only y is clamped: with a height of 400, y = -30 becomes 0 and y = 520 becomes 399. The
    // column still comes from the raw x.
    const QPoint inside(viewportPoint.x(), std::clamp(viewportPoint.y(), 0, std::max(0, viewport()->height() - 1)));
    const TTextPos pos = PositionAt(inside);
    model_.SetCaretAtColumn(pos.Line, ColumnAt(viewportPoint.x()), true);
}

// Each call scrolls at most one line and one column toward the mouse, then extends the selection
// to the last mouse point.
void TCodeEditor::AutoScroll() {
    // Dragging a selection past the edge of the window scrolls the text towards the mouse.
    QScrollBar* vertical = verticalScrollBar();
    if (lastMousePoint_.y() < 0) vertical->setValue(vertical->value() - 1);
    if (lastMousePoint_.y() >= viewport()->height()) vertical->setValue(vertical->value() + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    if (lastMousePoint_.x() < 0) horizontal->setValue(horizontal->value() - 1);
    if (lastMousePoint_.x() >= viewport()->width()) horizontal->setValue(horizontal->value() + 1);
    ExtendMouseSelection(lastMousePoint_);
}

// Ends auto-scrolling and selecting. A drag that was pending but never started was a plain click
// inside the selection, so the caret goes there, and a Ctrl-click is still reported.
void TCodeEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    scrollTimer_->stop();
    selecting_ = false;
    if (dragPending_) {
        dragPending_ = false;
        const QPoint point = event->position().toPoint();
        const TTextPos pos = PositionAt(point);
        const int column = ColumnAt(point.x());
        RunGuarded([&] { model_.SetCaretAtColumn(pos.Line, column, false); });
        if (event->modifiers() == Qt::ControlModifier) emit ControlClicked(model_.Caret());
    }
}

// Clears the drag and selection states so that the following moves do not extend the word
// selection.
void TCodeEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragPending_ = false;
    selecting_ = false;
    const TTextPos pos = PositionAt(event->position().toPoint());
    RunGuarded([&] { model_.SelectWordAt(pos); });
}

void TCodeEditor::contextMenuEvent(QContextMenuEvent* event) {
    // The event is accepted even with no menu set, so it does not travel on to the parent.
    if (popupMenu_ != nullptr) popupMenu_->popup(event->globalPos());
    event->accept();
}

// exec blocks until the drop ends, and Move is the default action. While it runs, dragging_ tells
// dropEvent that a drop from this editor belongs to this drag.
void TCodeEditor::StartDrag() {
    auto* mimeData = new QMimeData;
    mimeData->setText(SelText());
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData);
    dragging_ = true;
    dropMovedInside_ = false;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    dragging_ = false;
    // Moved into another control: the text leaves this one.
    if (action == Qt::MoveAction && !dropMovedInside_) RunGuarded([this] { model_.DeleteSelection(); });
}

namespace {

// Text to take in: files dragged from a file manager are for the window to open, not text.
bool CarriesText(const QMimeData& data) {
    // Accepts data only if it has text and none of its URLs is a local file.
    if (!data.hasText()) return false;
    const QList<QUrl> urls = data.urls();
    return std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

void TCodeEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (ReadOnly() || !CarriesText(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TCodeEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (ReadOnly() || !CarriesText(*event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    const TTextPos target = PositionAt(point);
    // The drop caret is hidden over this editor's own selection.
    const bool onSelection = event->source() == this && InsideSelection(model_, target);
    if (event->source() == this) {
        // A drag from this editor copies with Ctrl and moves otherwise; for any other source the
        // proposed action is used.
        event->setDropAction((event->modifiers() & Qt::ControlModifier) != 0 ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
    // The old caret cell is repainted before dropCaret_ moves and the new one after, so only those
    // two character cells are redrawn.
    if (dropCaretShown_) viewport()->update(CharacterRect(dropCaret_));
    dropCaretShown_ = !onSelection;
    dropCaret_ = target;
    viewport()->update(CharacterRect(dropCaret_));
}

void TCodeEditor::dragLeaveEvent(QDragLeaveEvent*) {
    if (dropCaretShown_) viewport()->update(CharacterRect(dropCaret_));
    dropCaretShown_ = false;
}

void TCodeEditor::dropEvent(QDropEvent* event) {
    if (dropCaretShown_) viewport()->update(CharacterRect(dropCaret_));
    dropCaretShown_ = false;
    if (ReadOnly() || !CarriesText(*event->mimeData())) {
        event->ignore();
        return;
    }
    const TTextPos target = PositionAt(event->position().toPoint());
    // A drop from this editor's own drag moves or copies the selection in one guarded change.
    if (event->source() == this && dragging_) {
        const bool copy = (event->modifiers() & Qt::ControlModifier) != 0;
        RunGuarded([&] { model_.MoveSelection(target, copy); });
        // Whatever happened, the drag's end must not delete the selection again.
        dropMovedInside_ = true;
        event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        return;
    }
    const QString text = event->mimeData()->text();
    RunGuarded([&] {
        // Text from elsewhere goes in at the drop point, encoded for the document. The editor then
        // takes the focus so that typing continues there.
        model_.SetCaret(target, false);
        model_.InsertText(EncodeForDocument(Lines(), text));
    });
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

} // namespace korvel
