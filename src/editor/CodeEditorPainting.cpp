// Painting of the code editor: the visible lines only, each as its paint plan says, then the
// selection, the caret and the gutter.
#include "CodeEditor.h"

#include "GutterArea.h"
#include "LinePaintPlan.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace korvel {

namespace {

QColor Blend(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

const QFont& TCodeEditor::FontFor(TFontStyles style) {
    std::unique_ptr<QFont>& styled = styledFonts_[style & 0x0F];
    if (!styled) {
        styled = std::make_unique<QFont>(font());
        styled->setBold((style & fsBold) != 0);
        styled->setItalic((style & fsItalic) != 0);
        styled->setUnderline((style & fsUnderline) != 0);
        styled->setStrikeOut((style & fsStrikeOut) != 0);
    }
    return *styled;
}

void TCodeEditor::paintEvent(QPaintEvent* event) {
    try {
        if (!(gutter_ == appliedGutter_)) UpdateLayout();
        QPainter painter(viewport());
        const QRect clip = event->rect();
        const int top = TopRow();
        const int first = top + std::max(0, clip.top()) / lineHeight_;
        const int last = std::min(RowCount() - 1, top + clip.bottom() / lineHeight_);
        for (int row = first; row <= last; ++row) PaintLine(painter, LineOfRow(row), (row - top) * lineHeight_, clip);
        const int below = (std::max(last + 1, first) - top) * lineHeight_;
        if (below <= clip.bottom()) {
            painter.fillRect(QRect(clip.left(), below, clip.width(), clip.bottom() - below + 1),
                             palette().color(QPalette::Base));
        }
        PaintMarks(painter, first, last);
        if (hasFocus() && caretShown_) {
            const QRect caret = CaretRect();
            const QColor color = palette().color(QPalette::Text);
            if (InsertMode()) {
                painter.fillRect(QRect(caret.left() + 1, caret.top(), 2, caret.height()), color);
            } else {
                painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                painter.fillRect(QRectF(caret.left() + 1, caret.top(), charWidth_, caret.height()), Qt::white);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
        }
        if (dropCaretShown_) {
            const QRect drop = CharacterRect(dropCaret_);
            painter.fillRect(QRect(drop.left(), drop.top(), 2, drop.height()), palette().color(QPalette::Text));
        }
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    }
}

void TCodeEditor::PaintLine(QPainter& painter, int line, int y, const QRect& clip) {
    const std::string_view text = Lines()[line];
    TLinePaintContext context;
    context.States = Highlighter() != nullptr ? &model_.States() : nullptr;
    context.ActiveLineColor = activeLineColor_;
    context.IsCaretLine = line == model_.Caret().Line;
    context.FirstVisibleColumn = horizontalScrollBar()->value() + static_cast<int>((clip.left() - TextMargin) / charWidth_);
    context.EndVisibleColumn = horizontalScrollBar()->value() + static_cast<int>((clip.right() - TextMargin) / charWidth_) + 1;
    // A long line is laid out only around what is visible.
    const TLineLayout layout = model_.Anchors().AroundColumns(line, context.FirstVisibleColumn, context.EndVisibleColumn);
    TLinePaint plan;
    bool failed = false;
    try {
        PlanLinePaint(layout, text, line, context, plan);
    } catch (const THighlighterLoopError& error) {
        // The runs found before the error are painted; the rest of the line stays empty.
        failed = true;
        if (!paintErrorReported_) {
            paintErrorReported_ = true;
            ReportError(QString::fromUtf8(error.what()));
        }
    }

    const QPalette& colors = palette();
    const QColor base = colors.color(QPalette::Base);
    const QColor fontColor = colors.color(QPalette::Text);
    const bool executing = line == executionLine_;
    painter.fillRect(QRect(0, y, viewport()->width(), lineHeight_),
                     executing ? ExecutionLineColor : ToQColor(plan.RowBackground, colors, base));

    // The selected characters of this line, and whether its line break is selected too.
    int selFirst = 0;
    int selEnd = 0;
    bool breakSelected = false;
    if (model_.HasSelection()) {
        const TTextPos start = model_.SelStart();
        const TTextPos end = model_.SelEnd();
        if (start.Line <= line && line <= end.Line) {
            selFirst = start.Line == line ? layout.CharAtByte(start.Byte) : 0;
            selEnd = end.Line == line ? layout.CharAtByte(end.Byte) : layout.CharCount();
            breakSelected = line < end.Line;
        }
    }
    const QColor selectionText = colors.color(QPalette::HighlightedText);
    const QColor selectionBack = colors.color(QPalette::Highlight);
    const qreal textEnd = ColumnX(layout.Width());
    if (plan.ReachedLineEnd && !failed && textEnd < viewport()->width()) {
        painter.fillRect(QRectF(textEnd, y, viewport()->width() - textEnd, lineHeight_),
                         executing ? ExecutionLineColor : ToQColor(plan.EndBackground, colors, base));
    }
    if (breakSelected) painter.fillRect(QRectF(textEnd, y, charWidth_, lineHeight_), selectionBack);
    // Every background first, then the text: a glyph that reaches past its cell (an italic
    // letter's top) is not covered by the next run's background.
    for (const bool glyphs : {false, true}) {
        for (const TPaintRun& run : plan.Runs) {
            const QColor background = ToQColor(run.Background, colors, base);
            // The rules' colours are made for one background; on another (a dark theme) a token
            // is lightened or darkened, its hue kept, until it reads.
            const QColor foreground =
                QColorOf(readableColours_.Foreground(RgbOf(ToQColor(run.Foreground, colors, fontColor)), RgbOf(background)));
            // Up to three pieces: before, inside and after the selection.
            const int cuts[] = {run.FirstChar, std::clamp(selFirst, run.FirstChar, run.EndChar),
                                std::clamp(selEnd, run.FirstChar, run.EndChar), run.EndChar};
            for (int piece = 0; piece < 3; ++piece) {
                if (cuts[piece] >= cuts[piece + 1]) continue;
                const bool selected = piece == 1;
                if (glyphs) {
                    DrawText(painter, layout, cuts[piece], cuts[piece + 1], y, selected ? selectionText : foreground, run.Style);
                } else {
                    const qreal left = ColumnX(layout.CharColumn(cuts[piece]));
                    const qreal right = ColumnX(layout.CharColumn(cuts[piece + 1]));
                    painter.fillRect(QRectF(left, y, right - left, lineHeight_), selected ? selectionBack : background);
                }
            }
        }
    }
    if (folds_.IsFolded(line)) PaintFoldLabel(painter, line, y, textEnd);
}

void TCodeEditor::DrawText(QPainter& painter, const TLineLayout& layout, int firstChar, int endChar, int y,
                           const QColor& foreground, TFontStyles style) {
    painter.setPen(foreground);
    const QFont& styled = FontFor(style);
    painter.setFont(styled);
    const QFontMetricsF metrics(styled);
    // Tabs leave their cells empty, and a character the font lacks comes from another font with
    // another width: each is drawn at its own column and each stretch between them from its
    // first column, so the text stays on the grid.
    QString stretch;
    int stretchColumn = 0;
    const auto flush = [&] {
        if (stretch.isEmpty()) return;
        painter.drawText(QPointF(ColumnX(stretchColumn), y + ascent_), stretch);
        stretch.clear();
    };
    for (int i = firstChar; i < endChar; ++i) {
        char32_t character = layout.Char(i);
        if (character == U'\t') {
            flush();
            continue;
        }
        if (character < 0x20) character = 0x2400 + character;  // control pictures
        if (character == 0x7F) character = 0x2421;
        const bool alien = !metrics.inFontUcs4(character);
        if (alien) flush();
        if (stretch.isEmpty()) stretchColumn = layout.CharColumn(i);
        stretch += QString::fromUcs4(&character, 1);
        if (alien) flush();
    }
    flush();
}

// Breakpoints as red discs, the line about to run as an arrow over them, on the rows shown
// (folded lines have none).
void TCodeEditor::PaintMarksLane(QPainter& painter, int top, int first, int last) {
    const int lane = MarksLaneWidth();
    if (lane == 0 || (breakpoints_.Empty() && executionLine_ < 0)) return;
    const int size = std::max(4, std::min(lane, lineHeight_) - 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int row = first; row <= last; ++row) {
        const int line = LineOfRow(row);
        const QRectF box((lane - size) / 2.0, (row - top) * lineHeight_ + (lineHeight_ - size) / 2.0, size, size);
        if (breakpoints_.Has(line)) {
            painter.setPen(QColor(128, 0, 0));
            painter.setBrush(QColor(220, 30, 30));
            painter.drawEllipse(box);
        }
        if (line == executionLine_) {
            const QPointF arrow[] = {{box.left(), box.top() + size * 0.25}, {box.center().x(), box.top() + size * 0.25},
                                     {box.center().x(), box.top()},         {box.right(), box.center().y()},
                                     {box.center().x(), box.bottom()},      {box.center().x(), box.bottom() - size * 0.25},
                                     {box.left(), box.bottom() - size * 0.25}};
            painter.setPen(QColor(90, 70, 0));
            painter.setBrush(QColor(255, 210, 0));
            painter.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
        }
    }
    painter.restore();
}

void TCodeEditor::PaintGutter(QPainter& painter, const QRect& clip) {
    const QPalette& colors = palette();
    const int width = gutterArea_->width();
    if (gutter_.Gradient) {
        const int steps = std::max(1, gutter_.GradientSteps);
        const QColor start = ToQColor(gutter_.GradientStartColor, colors, colors.color(QPalette::Base));
        const QColor end = ToQColor(gutter_.GradientEndColor, colors, colors.color(QPalette::Button));
        for (int step = 0; step < steps; ++step) {
            const int left = width * step / steps;
            const int right = width * (step + 1) / steps;
            const double t = steps == 1 ? 1.0 : static_cast<double>(step) / (steps - 1);
            painter.fillRect(QRect(left, clip.top(), right - left, clip.height()), Blend(start, end, t));
        }
    } else {
        painter.fillRect(clip, ToQColor(gutter_.Color, colors, colors.color(QPalette::Button)));
    }
    const int border = gutter_.BorderStyle == gbsNone ? 0 : 2;
    const int top = TopRow();
    const int first = top + std::max(0, clip.top()) / lineHeight_;
    const int last = std::min(RowCount() - 1, top + clip.bottom() / lineHeight_);
    if (gutter_.ShowLineNumbers) {
        painter.setFont(font());
        painter.setPen(colors.color(QPalette::Text));
        const int right = width - std::max(0, gutter_.RightOffset) - FoldLaneWidth() - border;
        for (int row = first; row <= last; ++row) {
            const QString number = QString::number(LineOfRow(row) + 1);
            const qreal x = right - number.size() * charWidth_;
            painter.drawText(QPointF(x, (row - top) * lineHeight_ + ascent_), number);
        }
    }
    if (gutter_.ShowFoldMarks) {
        for (int row = first; row <= last; ++row) PaintFoldMark(painter, LineOfRow(row), (row - top) * lineHeight_);
    }
    PaintMarksLane(painter, top, first, last);
    if (gutter_.BorderStyle == gbsMiddle) {
        painter.fillRect(QRect(width - 3, clip.top(), 1, clip.height()), colors.color(QPalette::Mid));
        painter.fillRect(QRect(width - 2, clip.top(), 1, clip.height()), colors.color(QPalette::Light));
    } else if (gutter_.BorderStyle == gbsRight) {
        painter.fillRect(QRect(width - 1, clip.top(), 1, clip.height()), colors.color(QPalette::Mid));
    }
}

} // namespace korvel
