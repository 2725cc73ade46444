// The console: a DOS machine's 80x25 colour text screen as a widget. It shows the screen the
// machine publishes, in the 16 colours of the PC's colour text mode with the blinking cursor, and
// types the keys pressed in it into the machine's keyboard (ConsoleKeys.h). Its text can be
// selected with the mouse and copied as Unicode; a screen reader reads it as lines of text with
// the cursor as the caret and hears new output as it comes (ConsoleAccessibility.h).
//
// Attribute bit 7 shows as a bright background, not as blinking text: programs that set it for
// the eight bright backgrounds read right, and nothing on the screen flashes.
//
// Keys. While a machine is attached, the keys a DOS program reads (characters, Enter, Esc, Tab,
// arrows, function keys, Ctrl with a letter) go to it, before the window's shortcuts; Ctrl+C
// copies instead when text is selected. Ctrl+Shift+C and Ctrl+Insert copy, Shift+Insert and
// Ctrl+Shift+V type the clipboard's text, Ctrl+Break asks to stop (StopRequested), and Ctrl+Tab
// and Ctrl+Shift+Tab leave the console. Without a machine, keys are the window's and Esc asks to
// give the keyboard back (LeaveRequested).
//
// Reuse. The console is fed by a TDosMachine and nothing else: the console panel attaches the
// machine of a run, the debugger its own. Refresh must be called on this thread whenever the
// machine published a screen (TQueuedConsole::ScreenPublished does it); the machine must stay
// alive while attached.
#pragma once

#include "Keyboard.h"
#include "ScreenReading.h"
#include "TextScreen.h"

#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QMenu;
class QTimer;

namespace korvel {

class TDosMachine;

class TConsoleScreen : public QWidget {
    Q_OBJECT

public:
    explicit TConsoleScreen(QWidget* parent);

    // --- The machine -------------------------------------------------------------------------
    // nullptr detaches: the last screen stays shown.
    void Attach(TDosMachine* machine);
    TDosMachine* Machine() const { return machine_; }
    // Takes the machine's published screen when it is newer than the one shown.
    void Refresh();
    // Shows `screen` as it is (a blank one clears the console).
    void ShowScreen(const TScreenSnapshot& screen);
    const TScreenSnapshot& Screen() const { return screen_; }

    // --- Text ---------------------------------------------------------------------------------
    // The screen's lines for reading (ScreenReading.h), the caret among them, and the whole text.
    const std::vector<std::u32string>& Lines() const { return lines_; }
    int CaretOffset() const { return caretOffset_; }
    QString Text() const;
    // The cell at a text offset, and the offset of a cell (at the end of its line when beyond it).
    TCellPosition CellAtOffset(int offset) const;
    int OffsetOfCell(TCellPosition cell) const;

    // --- Selection ----------------------------------------------------------------------------
    bool HasSelection() const { return hasSelection_; }
    TCellPosition SelectionStart() const;
    TCellPosition SelectionEnd() const;
    void Select(TCellPosition from, TCellPosition to);
    void SelectAll();
    void ClearSelection();
    QString SelectedText() const;
    void CopySelection() const;
    // Types the clipboard's text into the machine.
    void PasteText();

    // --- Geometry -----------------------------------------------------------------------------
    QRect CellRect(TCellPosition cell) const;
    TCellPosition CellAt(const QPoint& point) const;
    QSize sizeHint() const override;

    QMenu* ContextMenu = nullptr;
    QAction* ConsoleCopyAction = nullptr;
    QAction* ConsolePasteAction = nullptr;
    QAction* ConsoleSelectAllAction = nullptr;

signals:
    void StopRequested();
    void LeaveRequested();
    // A key or pasted character the program cannot be given (none of code page 866).
    void KeyRefused();
    // The shown screen changed (after Refresh or ShowScreen).
    void ScreenShown();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Whether the console takes the key rather than the window's shortcuts.
    bool TakesKey(QKeyEvent& event) const;
    void TypeKeys(const std::vector<TKey>& keys);
    void UpdateCellSize();
    void UpdateRows(const TScreenSnapshot& before);
    void UpdateSelectionArea();
    void RestartBlink();
    // For a screen reader: what changed since it was last told, at most every few hundred
    // milliseconds.
    void NoteForReaders();
    void TellReaders();

    TDosMachine* machine_ = nullptr;
    TScreenSnapshot screen_;
    std::vector<std::u32string> lines_;
    int caretOffset_ = 0;
    TCellPosition anchor_;
    TCellPosition extent_;
    bool hasSelection_ = false;
    bool selecting_ = false;
    QSize cell_;
    bool cursorShown_ = true;
    QTimer* blink_ = nullptr;
    QTimer* readerNote_ = nullptr;
    std::vector<std::u32string> toldLines_;
    int toldCaret_ = 0;
};

} // namespace korvel
