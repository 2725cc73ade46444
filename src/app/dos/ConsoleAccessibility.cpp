/*
 * Exposes the console screen to assistive tools as a read-only, multi-line terminal. Qt asks the
 * installed factory for an interface for each console object, and the text interface maps
 * character offsets to screen cells through the console's OffsetOfCell and CellAtOffset. There is
 * at most one selection, index 0, which is the console's own mouse selection. Changes made through
 * the interface move that selection but never the program's cursor.
 */
#include "ConsoleAccessibility.h"

#include "ConsoleScreen.h"

#include <QScrollArea>

#include <algorithm>

namespace korvel {

namespace {

QAccessibleInterface* ConsoleAccessibleFactory(const QString&, QObject* object) {
    // Any other object gets nullptr, so Qt uses another factory or its default.
    if (auto* console = qobject_cast<TConsoleScreen*>(object)) return new TConsoleAccessible(console);
    return nullptr;
}

} // namespace

void InstallConsoleAccessibility() {
    // The function-local static runs the installation once per process, however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(ConsoleAccessibleFactory);
        return true;
    }();
    (void)installed;
}

TConsoleAccessible::TConsoleAccessible(TConsoleScreen* console) : QAccessibleWidget(console, QAccessible::Terminal) {}

TConsoleScreen* TConsoleAccessible::Console() const { return static_cast<TConsoleScreen*>(widget()); }

void* TConsoleAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TConsoleAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) return Console()->Text();
    return QAccessibleWidget::text(type);
}

QAccessible::State TConsoleAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = true; // the text is the program's; keys typed go to the program
    return state;
}

void TConsoleAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const TConsoleScreen* console = Console();
    // The offsets stay 0 and 0 when there is no selection or the index is not 0.
    if (selectionIndex != 0 || !console->HasSelection()) return;
    *startOffset = console->OffsetOfCell(console->SelectionStart());
    *endOffset = std::min(console->OffsetOfCell(console->SelectionEnd()) + 1, characterCount());
}

int TConsoleAccessible::selectionCount() const { return Console()->HasSelection() ? 1 : 0; }

void TConsoleAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TConsoleAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) Console()->ClearSelection();
}

void TConsoleAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // Reversed offsets are accepted, and an empty range clears the selection.
    if (endOffset < startOffset) std::swap(startOffset, endOffset);
    if (endOffset == startOffset) {
        Console()->ClearSelection();
        return;
    }
    // The end offset is exclusive, so the last selected cell is at endOffset - 1; offsets 3 to 5
    // select the cells at 3 and 4.
    Console()->Select(Console()->CellAtOffset(startOffset), Console()->CellAtOffset(endOffset - 1));
}

int TConsoleAccessible::cursorPosition() const { return Console()->CaretOffset(); }

void TConsoleAccessible::setCursorPosition(int) {
    // The cursor is the program's; a reader moves its own review cursor.
}

QString TConsoleAccessible::text(int startOffset, int endOffset) const {
    const QString all = Console()->Text();
    const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    // A negative end means up to the end of the text; otherwise both ends are clamped into the
    // text, with the end never before the start.
    const int end = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
}

int TConsoleAccessible::characterCount() const { return static_cast<int>(Console()->Text().size()); }

QRect TConsoleAccessible::characterRect(int offset) const {
    TConsoleScreen* console = Console();
    TCellPosition cell = console->CellAtOffset(offset);
    // The column is clamped to the last screen column, so an offset past a row's last cell still
    // gets a rectangle on the screen.
    cell.Column = std::min(cell.Column, ScreenColumns - 1);
    const QRect box = console->CellRect(cell);
    // The rectangle goes back in global coordinates, as the interface expects.
    return {console->mapToGlobal(box.topLeft()), box.size()};
}

int TConsoleAccessible::offsetAtPoint(const QPoint& point) const {
    TConsoleScreen* console = Console();
    const QPoint local = console->mapFromGlobal(point);
    // -1 means the point lies outside the console.
    if (!console->rect().contains(local)) return -1;
    return console->OffsetOfCell(console->CellAt(local));
}

void TConsoleAccessible::scrollToSubstring(int startIndex, int) {
    TConsoleScreen* console = Console();
    TCellPosition cell = console->CellAtOffset(startIndex);
    cell.Column = std::min(cell.Column, ScreenColumns - 1);
    // The console sits in a scroll area of its panel.
    for (QWidget* parent = console->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            const QRect box = console->CellRect(cell);
            area->ensureVisible(box.center().x(), box.center().y(), box.width(), box.height());
            return;
        }
    }
}

QString TConsoleAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // No attributes: the whole text is one run.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

} // namespace korvel
