#include "GutterArea.h"

#include "CodeEditor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace korvel {

TGutterArea::TGutterArea(TCodeEditor* editor) : QWidget(editor), editor_(editor) {
    setObjectName(QStringLiteral("Gutter"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void TGutterArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    try {
        editor_->PaintGutter(painter, event->rect());
    } catch (const std::exception& error) {
        editor_->ReportError(QString::fromUtf8(error.what()));
    }
}

// A click in the marks lane at the left sets or clears a breakpoint; one on a fold mark at the
// right folds or unfolds; elsewhere it selects the line beside it, and dragging selects whole lines.
void TGutterArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    editor_->setFocus(Qt::MouseFocusReason);
    const int line = editor_->PositionAt(QPoint(0, event->position().toPoint().y())).Line;
    if (event->position().x() < editor_->MarksLaneWidth()) {
        editor_->RunGuarded([this, line] { editor_->ToggleBreakpoint(line); });
        return;
    }
    const int lane = editor_->FoldLaneWidth();
    const int border = editor_->Gutter().BorderStyle == gbsNone ? 0 : 2;
    const int x = event->position().toPoint().x();
    if (lane > 0 && x >= width() - border - lane && editor_->Folds().FoldableAt(line)) {
        editor_->RunGuarded([this, line] { editor_->ToggleFold(line); }, false);
        return;
    }
    editor_->lineSelecting_ = true;
    editor_->lineSelectAnchor_ = line;
    editor_->RunGuarded([this, line] { editor_->model_.SelectLines(line, line); });
}

void TGutterArea::mouseMoveEvent(QMouseEvent* event) {
    if (!editor_->lineSelecting_) return;
    const int line = editor_->PositionAt(QPoint(0, event->position().toPoint().y())).Line;
    editor_->RunGuarded([this, line] { editor_->model_.SelectLines(editor_->lineSelectAnchor_, line); });
}

void TGutterArea::mouseReleaseEvent(QMouseEvent*) {
    editor_->lineSelecting_ = false;
}

void TGutterArea::wheelEvent(QWheelEvent* event) {
    // With Ctrl it zooms, as over the text.
    if (event->modifiers() & Qt::ControlModifier) {
        editor_->wheelEvent(event);
    } else {
        QCoreApplication::sendEvent(editor_->verticalScrollBar(), event);
    }
}

} // namespace korvel
