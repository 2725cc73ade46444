// What assistive tools see of the console: a terminal whose text is the screen's lines
// (ScreenReading.h), with the DOS cursor as the caret and the mouse's selection as the text's
// selection. The console itself tells them of new output (TConsoleScreen::TellReaders), through
// the same event sink as the editor's (EditorAccessibility.h).
#pragma once

#include <QAccessibleWidget>

namespace korvel {

class TConsoleScreen;

// Makes Qt create a TConsoleAccessible for every console; safe to call again.
void InstallConsoleAccessibility();

class TConsoleAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TConsoleAccessible(TConsoleScreen* console);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    TConsoleScreen* Console() const;
};

} // namespace korvel
