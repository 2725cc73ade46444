/*
 * Implements the editor control's setup, settings, clipboard, undo and selection commands, view
 * geometry and some Qt event handlers. Commands that alter the model run inside RunChange:
 * followCaret is true for those that move the caret or text, so the view follows the caret and the
 * change is reported once. Event handlers use RunGuarded instead, so an error reaches ErrorRaised.
 * Geometry maps text positions to viewport pixels through rows, which leave out folded lines via
 * folds_, and display columns scaled by charWidth_ and offset by the horizontal scroll value.
 * UpdateMetrics must run before UpdateLayout, because gutter width and scroll ranges derive from
 * charWidth_ and lineHeight_.
 */
#include "CodeEditor.h"

#include "EditorAccessibility.h"
#include "GutterArea.h"
#include "LineLayout.h"
#include "TextConversion.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontDatabase>
#include <QtMath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>

namespace korvel {

namespace {

constexpr int MinScrollWidth = 1024;  // columns the horizontal scroll bar covers at least

// Counts decimal digits, giving 1 for 0 and for negatives; for example, 1234 gives 4.
int DigitsOf(int number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

TCodeEditor::TCodeEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallCodeEditorAccessibility();
    gutterArea_ = new TGutterArea(this);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // Toggles caretShown_ and repaints only the caret's rectangle; RestartCaretBlink decides
    // whether it runs.
    caretTimer_ = new QTimer(this);
    connect(caretTimer_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        viewport()->update(CaretRect());
    });
    scrollTimer_ = new QTimer(this);
    scrollTimer_->setInterval(50);
    // Runs AutoScroll every 50 ms while started, guarded because a timer slot has no caller to
    // catch an error.
    connect(scrollTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { AutoScroll(); }, false); });
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        // The slider value is a row, not a line, so LineOfRow maps it past folded lines; 1 is
        // added for the numbering a user sees.
        if (Options().Contains(eoShowScrollHint)) QToolTip::showText(QCursor::pos(), QString::number(LineOfRow(value) + 1), this);
    });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });

    // A negative `last` makes InvalidateLines repaint down to the viewport's bottom.
    model_.States().OnInvalidate = [this](int first, int last) { InvalidateLines(first, last); };
    // Allows a painting error to be reported again after the rules reload.
    model_.States().OnRulesChanged = [this] { paintErrorReported_ = false; };
    model_.OnEdit = [this](bool inserted, TTextPos from, const TTextFragment& text) {
        NotifyAccessibleEdit(inserted, from, text);
    };
    // After the line states and the model, so that both are up to date when the editor is told.
    Lines().AddListener(this);
    Lines().AddListener(&breakpoints_);

    // Metrics precede layout because GutterWidth and the scroll ranges depend on them; the
    // snapshot then sets the baseline the first reported change is compared with.
    SetScrollBars(ssBoth);
    UpdateMetrics();
    UpdateLayout();
    reported_ = Snapshot();
}

TCodeEditor::~TCodeEditor() {
    // Unsubscribes in reverse order and clears the callbacks, which capture `this`, before model_
    // outlives the destructor body.
    Lines().RemoveListener(&breakpoints_);
    Lines().RemoveListener(this);
    model_.States().OnInvalidate = nullptr;
    model_.States().OnRulesChanged = nullptr;
    model_.OnEdit = nullptr;
}

// --- Settings ------------------------------------------------------------------------------------

void TCodeEditor::SetHighlighter(TCustomHighlighter* highlighter) {
    // Settings pass followCaret false, so changing them never scrolls to the caret.
    RunChange([&] {
        model_.SetHighlighter(highlighter);
        paintErrorReported_ = false;
        viewport()->update();
    }, false);
}

void TCodeEditor::SetOptions(TEditorOptions options) {
    RunChange([&] {
        model_.SetOptions(options);
        viewport()->update();
    }, false);
}

void TCodeEditor::SetScrollBars(TScrollStyle scrollBars) {
    scrollBars_ = scrollBars;
    const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
    const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCodeEditor::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    // The frame changes contentsRect, so the gutter's geometry is recomputed.
    setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    UpdateLayout();
}

void TCodeEditor::SetActiveLineColor(TColor color) {
    activeLineColor_ = color;
    viewport()->update();
}

void TCodeEditor::SetInsertMode(bool insertMode) {
    RunChange([&] {
        model_.SetInsertMode(insertMode);
        viewport()->update(CaretRect());
    }, false);
}

void TCodeEditor::SetReadOnly(bool readOnly) {
    RunChange([&] { model_.SetReadOnly(readOnly); }, false);
}

// --- Clipboard, undo, selection ------------------------------------------------------------------

void TCodeEditor::CutToClipboard() {
    // With no selection or a read-only text, nothing reaches the clipboard and no change is
    // reported.
    if (!model_.HasSelection() || ReadOnly()) return;
    RunChange([&] {
        // The text is copied before the delete, while the selection still exists.
        QGuiApplication::clipboard()->setText(SelText());
        model_.DeleteSelection();
    }, true);
}

void TCodeEditor::CopyToClipboard() {
    if (!model_.HasSelection()) return;
    QGuiApplication::clipboard()->setText(SelText());
}

void TCodeEditor::PasteFromClipboard() {
    if (ReadOnly()) return;
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard returns before RunChange, so no change is reported.
    if (text.isEmpty()) return;
    try {
        // Encoding happens before InsertText, so a refused character leaves the text untouched and
        // goes to RefuseText rather than to the caller.
        RunChange([&] { model_.InsertText(EncodeForDocument(Lines(), text)); }, true);
    } catch (const TUnencodableCharacterError& error) {
        RefuseText(error);
    }
}

void TCodeEditor::ReopenInEncoding(TTextEncoding encoding) {
    RunChange([&] { Lines().SetEncoding(encoding); }, true);
}

void TCodeEditor::ConvertToEncoding(TTextEncoding encoding) {
    RunChange([&] { model_.ConvertEncoding(encoding); }, true);
}

void TCodeEditor::Undo() {
    RunChange([&] { model_.Undo(); }, true);
}

void TCodeEditor::Redo() {
    RunChange([&] { model_.Redo(); }, true);
}

int TCodeEditor::SelLength() const {
    // Clamps the 64-bit model length, so a huge selection reports INT_MAX.
    return static_cast<int>(std::min<int64_t>(model_.SelLength(), INT_MAX));
}

QString TCodeEditor::SelText() const {
    // Joins lines with "\n" in the document's bytes, then decodes them with its encoding.
    return DecodeForDisplay(Lines(), model_.SelectedBytes("\n"));
}

void TCodeEditor::SelectAll() {
    RunChange([&] { model_.SelectAll(); }, true);
}

void TCodeEditor::SetSelection(TTextPos anchor, TTextPos caret) {
    RunChange([&] { model_.SetSelection(anchor, caret); }, true);
}

void TCodeEditor::ClearSelection() {
    RunChange([&] { model_.DeleteSelection(); }, true);
}

void TCodeEditor::ReplaceRanges(const std::vector<TTextReplacement>& replacements) {
    RunChange([&] { model_.ReplaceRanges(replacements); }, true);
}

void TCodeEditor::SetCaretPos(TTextPos pos) {
    RunChange([&] { model_.SetCaret(pos, false); }, true);
}

// --- View ----------------------------------------------------------------------------------------

int TCodeEditor::TopRow() const {
    // The vertical scroll bar counts rows, not lines.
    return verticalScrollBar()->value();
}

int TCodeEditor::LineOfRow(int row) const {
    // Clamps the row first; with no rows the range is [0, 0], so row -3 or a row past the end
    // still yields a valid line.
    return folds_.LineOfRow(std::clamp(row, 0, std::max(0, RowCount() - 1)));
}

int TCodeEditor::TopLine() const {
    return LineOfRow(TopRow()) + 1;
}

void TCodeEditor::SetTopLine(int topLine) {
    // Converts the 1-based line to a 0-based one (clamped at 0), then to its row; QScrollBar
    // clamps the value to its range.
    RunChange([&] { verticalScrollBar()->setValue(RowOfLine(std::max(0, topLine - 1))); }, false);
}

int TCodeEditor::LeftChar() const {
    return horizontalScrollBar()->value() + 1;
}

void TCodeEditor::SetLeftChar(int leftChar) {
    RunChange([&] { horizontalScrollBar()->setValue(leftChar - 1); }, false);
}

int TCodeEditor::LinesInWindow() const {
    // Integer division counts only full lines, with a minimum of 1: a height of 100 and
    // lineHeight_ 16 give 6.
    return std::max(1, viewport()->height() / lineHeight_);
}

int TCodeEditor::CharsInWindow() const {
    // Leaves out TextMargin; a width of 402 with charWidth_ 8 gives 50.
    return std::max(1, static_cast<int>((viewport()->width() - TextMargin) / charWidth_));
}

void TCodeEditor::ToggleBreakpoint(int line) {
    // Lines outside the text are ignored.
    if (line < 0 || line >= Lines().Count()) return;
    breakpoints_.Toggle(line);
    gutterArea_->update();
}

void TCodeEditor::SetExecutionLine(int line) {
    // Setting the same line repaints nothing; otherwise the gutter repaints for the arrow and the
    // viewport for the background.
    if (line == executionLine_) return;
    executionLine_ = line;
    gutterArea_->update();
    viewport()->update();
}

int TCodeEditor::MarksLaneWidth() const {
    // At least 12 pixels or LeftOffset, capped at the gutter's width; for example, LeftOffset 4
    // and a 40-pixel gutter give 12.
    return gutter_.Visible && gutter_.ShowBreakpoints ? std::min(GutterWidth(), std::max(12, gutter_.LeftOffset)) : 0;
}

int TCodeEditor::GutterWidth() const {
    if (!gutter_.Visible) return 0;
    // A fixed width applies when auto-sizing is off or no numbers are shown.
    if (!gutter_.AutoSize || !gutter_.ShowLineNumbers) return std::max(0, gutter_.Width) + FoldLaneWidth();
    // With 1500 lines and DigitCount 3, digits is 4; at charWidth_ 7.5 that is 30 pixels, plus
    // offsets, fold lane and a 2-pixel border.
    const int digits = std::max(gutter_.DigitCount, DigitsOf(Lines().Count()));
    const int border = gutter_.BorderStyle == gbsNone ? 0 : 2;
    return std::max(0, gutter_.LeftOffset) + static_cast<int>(std::ceil(digits * charWidth_)) +
           std::max(0, gutter_.RightOffset) + FoldLaneWidth() + border;
}

qreal TCodeEditor::ColumnX(int column) const {
    // Column 10 with scroll 4 and charWidth_ 8 gives 2 + 6 * 8 = 50.
    return TextMargin + (column - horizontalScrollBar()->value()) * charWidth_;
}

int TCodeEditor::ColumnAt(int viewportX) const {
    const qreal columns = (viewportX - TextMargin) / charWidth_ + horizontalScrollBar()->value();
    // Rounds to the nearest column boundary: x 55 with scroll 4 gives 53 / 8 + 4 = 10.625, hence
    // 11. Points left of the margin give 0.
    return std::max(0, static_cast<int>(std::floor(columns + 0.5)));
}

TTextPos TCodeEditor::PositionAt(const QPoint& viewportPoint) const {
    // Rounds toward minus infinity where C++ division truncates: y -1 and -16 give row -1, and y
    // -17 gives -2. LineOfRow then clamps.
    const int row = viewportPoint.y() < 0 ? -1 - (-viewportPoint.y() - 1) / lineHeight_ : viewportPoint.y() / lineHeight_;
    const int line = LineOfRow(TopRow() + row);
    const int column = ColumnAt(viewportPoint.x());
    // A layout covering only the needed columns maps the column to a character, and that character
    // to its byte.
    const TLineLayout layout = model_.Anchors().AroundColumns(line, column, column + 1);
    return {line, layout.CharByte(layout.CharAtColumn(column))};
}

QRect TCodeEditor::CharacterRect(TTextPos pos) const {
    const TLineLayout layout = model_.Anchors().AroundBytes(pos.Line, pos.Byte, pos.Byte + 1);
    const int index = layout.CharAtByte(pos.Byte);
    const int column = layout.CharColumn(index);
    // A character may span several columns, such as a tab; past the last character the width is 1.
    const int width = index < layout.CharCount() ? layout.CharColumn(index + 1) - column : 1;
    const int left = qRound(ColumnX(column));
    // Both edges are rounded separately, so neighbouring rectangles meet without gaps.
    return QRect(left, LineTop(pos.Line), qRound(ColumnX(column + width)) - left, lineHeight_);
}

QRect TCodeEditor::CaretRect() const {
    const int x = qRound(ColumnX(model_.CaretColumn()));
    const int y = LineTop(model_.Caret().Line);
    // Covers a caret of up to one character's width, with a pixel to spare on each side.
    return QRect(x - 1, y, qCeil(charWidth_) + 2, lineHeight_);
}

void TCodeEditor::UpdateMetrics() {
    const QFontMetricsF metrics(font());
    // The column width is at least 1, and lineHeight_ too, because both are divisors in ColumnAt,
    // CharsInWindow and LinesInWindow.
    charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, qCeil(metrics.height()));
    ascent_ = qRound(metrics.ascent());
    // The cached styled fonts came from the old font; resetting them makes FontFor build them
    // anew.
    for (auto& styled : styledFonts_) styled.reset();
}

void TCodeEditor::UpdateLayout() {
    const int gutterWidth = GutterWidth();
    // The viewport margin leaves room on the left, where the gutter area is placed.
    setViewportMargins(gutterWidth, 0, 0, 0);
    const QRect contents = contentsRect();
    gutterArea_->setGeometry(contents.left(), contents.top(), gutterWidth, viewport()->height());
    gutterArea_->setVisible(gutterWidth > 0);
    appliedGutter_ = gutter_;
    UpdateScrollRanges();
    gutterArea_->update();
    viewport()->update();
}

void TCodeEditor::UpdateScrollRanges() {
    QScrollBar* vertical = verticalScrollBar();
    // The last row can reach the bottom but no further: 100 rows with 20 shown give a range of 0
    // to 80.
    vertical->setRange(0, std::max(0, RowCount() - LinesInWindow()));
    vertical->setPageStep(LinesInWindow());
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    // The width is not measured from the text. It is at least MinScrollWidth, the caret column
    // plus 1, and the current value plus one window, so the current scroll stays in range; with 80
    // shown, the range is 0 to 944.
    const int width = std::max({MinScrollWidth, model_.CaretColumn() + 1, horizontal->value() + CharsInWindow()});
    horizontal->setRange(0, std::max(0, width - CharsInWindow()));
    horizontal->setPageStep(CharsInWindow());
    horizontal->setSingleStep(1);
}

void TCodeEditor::RevealLine(int line, TRevealAt at) {
    RunChange([&] {
        // Opens the folds first, so RowOfLine returns the line's own row.
        ChangeFolds([&] { return folds_.Reveal(line); });
        const int row = RowOfLine(line);
        const int top = TopRow();
        const int shown = std::max(1, LinesInWindow());
        // A line already on screen stays where it is.
        if (row >= top && row < top + shown) return;
        // With 30 rows shown, the line lands 10 rows down (or 15 for Middle); row 200 becomes
        // value 190.
        const int above = at == TRevealAt::Middle ? shown / 2 : shown / 3;
        verticalScrollBar()->setValue(std::max(0, row - above));
    }, false);
}

void TCodeEditor::EnsureCaretVisible() {
    const int row = RowOfLine(model_.Caret().Line);
    QScrollBar* vertical = verticalScrollBar();
    // Scrolls the least amount: a caret above goes to the top row, a caret below to the last full
    // row. Row 50 with value 20 and 25 rows shown gives value 26.
    if (row < vertical->value()) {
        vertical->setValue(row);
    } else if (row >= vertical->value() + LinesInWindow()) {
        vertical->setValue(row - LinesInWindow() + 1);
    }
    const int column = model_.CaretColumn();
    QScrollBar* horizontal = horizontalScrollBar();
    if (column < horizontal->value()) {
        horizontal->setValue(column);
    } else if (column >= horizontal->value() + CharsInWindow()) {
        horizontal->setValue(column - CharsInWindow() + 1);
    }
}

void TCodeEditor::InvalidateLines(int first, int last) {
    const int top = TopRow();
    const int bottom = top + LinesInWindow();  // the row that may show partly
    const int from = std::max(RowOfLine(first), top);
    // A negative `last` means through to the end; clamping to the screen keeps the rectangle
    // small.
    const int to = last < 0 ? bottom : std::min(RowOfLine(last), bottom);
    // Lines entirely off screen repaint nothing.
    if (from > to) return;
    const QRect rows(0, (from - top) * lineHeight_, viewport()->width(), (to - from + 1) * lineHeight_);
    viewport()->update(last < 0 ? QRect(0, rows.top(), viewport()->width(), viewport()->height()) : rows);
    // The gutter repaints the same rows as the text.
    gutterArea_->update(QRect(0, rows.top(), gutterArea_->width(), last < 0 ? gutterArea_->height() : rows.height()));
}

void TCodeEditor::RestartCaretBlink() {
    caretShown_ = true;
    // The flash time is a whole on-off period, so each half toggles the caret. Without focus or
    // with a flash time of 0, the caret stays shown and still.
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0) {
        caretTimer_->start(flash / 2);
    } else {
        caretTimer_->stop();
    }
}

// --- Qt events -----------------------------------------------------------------------------------

void TCodeEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Guarded, because the error would otherwise cross the Qt event loop.
    RunGuarded([this] { UpdateLayout(); }, false);
}

// The deltas are ignored and both areas repaint whole.
void TCodeEditor::scrollContentsBy(int, int) {
    viewport()->update();
    gutterArea_->update();
    // A scroll made outside any change, such as a slider drag, is still reported by an empty
    // guarded run; inside a change, the outermost RunChange reports it.
    if (changeDepth_ == 0) RunGuarded([] {}, false);
}

void TCodeEditor::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        UpdateLayout();
    } else if (event->type() == QEvent::PaletteChange) {
        // Cached readable colours depend on the palette, so they are dropped.
        readableColours_.Clear();
        viewport()->update();
        gutterArea_->update();
    }
}

void TCodeEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartCaretBlink();
    // The caret restarts shown and is repainted at once.
    viewport()->update(CaretRect());
}

void TCodeEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    caretTimer_->stop();
    viewport()->update(CaretRect());
}

} // namespace korvel
