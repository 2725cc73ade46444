// The console's look: cells of the system's fixed-width font in the PC's 16 text colours, the
// selection in the desktop's highlight colours, and the cursor as the PC draws it, a bar at the
// bottom of its cell that blinks while the console has the keyboard.
#include "ConsoleScreen.h"

#include "ScreenText.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>

namespace korvel {

namespace {

constexpr int Margin = 3;

// The colours of the PC's colour text mode, by attribute nibble (CGA's, as VGA sets them up).
constexpr std::array<QRgb, 16> TextColours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

QColor Foreground(uint8_t attribute) { return QColor(TextColours[attribute & 0x0F]); }
QColor Background(uint8_t attribute) { return QColor(TextColours[(attribute >> 4) & 0x0F]); }

bool IsBlank(uint8_t character) { return character == ' ' || character == 0 || character == 0xFF; }

} // namespace

void TConsoleScreen::UpdateCellSize() {
    const QFontMetrics metrics(font());
    cell_ = QSize(std::max(1, metrics.horizontalAdvance(QLatin1Char('M'))), std::max(1, metrics.height()));
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize TConsoleScreen::sizeHint() const {
    return {ScreenColumns * cell_.width() + 2 * Margin, ScreenRows * cell_.height() + 2 * Margin};
}

QRect TConsoleScreen::CellRect(TCellPosition cell) const {
    return {Margin + cell.Column * cell_.width(), Margin + cell.Row * cell_.height(), cell_.width(), cell_.height()};
}

TCellPosition TConsoleScreen::CellAt(const QPoint& point) const {
    const int column = (point.x() - Margin) / cell_.width();
    const int row = (point.y() - Margin) / cell_.height();
    return {std::clamp(row, 0, ScreenRows - 1), std::clamp(column, 0, ScreenColumns - 1)};
}

void TConsoleScreen::UpdateRows(const TScreenSnapshot& before) {
    for (int row = 0; row < ScreenRows; ++row) {
        if (before.Rows[static_cast<size_t>(row)] != screen_.Rows[static_cast<size_t>(row)]) {
            update(CellRect({row, 0}).united(CellRect({row, ScreenColumns - 1})));
        }
    }
    if (before.CursorRow != screen_.CursorRow || before.CursorColumn != screen_.CursorColumn ||
        before.CursorVisible != screen_.CursorVisible) {
        update(CellRect({before.CursorRow, before.CursorColumn}));
        update(CellRect({screen_.CursorRow, screen_.CursorColumn}));
    }
}

void TConsoleScreen::RestartBlink() {
    // A cursor that has just moved shows at once; it blinks only where keys go to a program.
    cursorShown_ = true;
    const int period = QApplication::cursorFlashTime() / 2;
    if (machine_ != nullptr && hasFocus() && period > 0) {
        blink_->start(period);
    } else {
        blink_->stop();
    }
    update(CellRect({screen_.CursorRow, screen_.CursorColumn}));
}

void TConsoleScreen::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect area = event->rect();
    const int ascent = QFontMetrics(font()).ascent();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);
    const TCellPosition selectionStart = SelectionStart();
    const TCellPosition selectionEnd = SelectionEnd();

    const int firstRow = std::clamp((area.top() - Margin) / cell_.height(), 0, ScreenRows - 1);
    const int lastRow = std::clamp((area.bottom() - Margin) / cell_.height(), 0, ScreenRows - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const TCellPosition position{row, column};
            const TScreenCell& cell = screen_.Rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            const bool selected = hasSelection_ && selectionStart <= position && position <= selectionEnd;
            const QRect box = CellRect(position);
            painter.fillRect(box, selected ? highlight : Background(cell.Attribute));
            if (IsBlank(cell.Character)) continue;
            painter.setPen(selected ? highlightedText : Foreground(cell.Attribute));
            const char32_t glyph = ScreenGlyph(cell.Character);
            painter.drawText(QPoint(box.left(), box.top() + ascent), QString::fromUcs4(&glyph, 1));
        }
    }

    if (machine_ != nullptr && screen_.CursorVisible && cursorShown_) {
        const TCellPosition at{std::clamp(screen_.CursorRow, 0, ScreenRows - 1), std::clamp(screen_.CursorColumn, 0, ScreenColumns - 1)};
        const QRect box = CellRect(at);
        const int height = std::max(2, cell_.height() / 7);
        const uint8_t attribute = screen_.Rows[static_cast<size_t>(at.Row)][static_cast<size_t>(at.Column)].Attribute;
        painter.fillRect(QRect(box.left(), box.bottom() - height + 1, box.width(), height), Foreground(attribute));
    }
    if (hasFocus()) {
        // Where the keys go, for those who do not see the cursor blink.
        painter.setPen(QPen(highlight, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace korvel
