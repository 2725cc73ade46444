// What assistive tools (screen readers, magnifiers) see of the code editor: an editable,
// multi-line text with its caret and selection, through Qt's accessibility text interfaces.
// Offsets are in UTF-16 units of the decoded text, with one unit for each line break.
#pragma once

#include <QAccessibleWidget>

namespace korvel {

class TCodeEditor;

// Makes Qt create a TCodeEditorAccessible for every code editor; safe to call again.
void InstallCodeEditorAccessibility();

// Where the editors' accessibility events go: to Qt, and so to assistive tools, while one is
// active. Another sink (a test, an in-process tool) gets every event. nullptr restores Qt.
using TAccessibleEventSink = void (*)(QAccessibleEvent* event);
void SetAccessibleEventSink(TAccessibleEventSink sink);

// Whether anyone listens: events cost offsets into the text, so without a listener none are made.
bool AccessibilityListening();
void SendAccessibleEvent(QAccessibleEvent* event);

class TCodeEditorAccessible final : public QAccessibleWidget,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface {
public:
    explicit TCodeEditorAccessible(TCodeEditor* editor);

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
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TCodeEditor* Editor() const;
};

} // namespace korvel
