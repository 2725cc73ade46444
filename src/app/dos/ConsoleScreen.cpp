// The console's state and input: the screen it shows, the keys, the mouse's selection, the
// clipboard, and what a screen reader is told. Painting and geometry: ConsoleScreenPainting.cpp.
#include "ConsoleScreen.h"

#include "ConsoleAccessibility.h"
#include "ConsoleKeys.h"
#include "DosMachine.h"
#include "EditorAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

namespace korvel {

namespace {

// A screen reader hears what changed at most this often, so that a program printing fast is read
// as lines, never as characters.
constexpr int ReaderNoteMilliseconds = 300;

// Each tests only whether that modifier is held, so Ctrl+Shift counts for both; the key tests
// below exclude what they must.
bool Ctrl(const QKeyEvent& event) { return event.modifiers().testFlag(Qt::ControlModifier); }
bool Shift(const QKeyEvent& event) { return event.modifiers().testFlag(Qt::ShiftModifier); }

// Ctrl+Insert copies unless Shift is held. Ctrl+Shift+C always copies; plain Ctrl+C copies only
// with a selection, so without one it stays a key for the program.
bool IsCopyKey(const QKeyEvent& event, bool hasSelection) {
    if (Ctrl(event) && event.key() == Qt::Key_Insert && !Shift(event)) return true;
    if (Ctrl(event) && event.key() == Qt::Key_C) return Shift(event) || hasSelection;
    return false;
}

// Plain Ctrl+V is not paste here, so it reaches the program as an ordinary key.
bool IsPasteKey(const QKeyEvent& event) {
    return (Shift(event) && !Ctrl(event) && event.key() == Qt::Key_Insert) ||
           (Ctrl(event) && Shift(event) && event.key() == Qt::Key_V);
}

// Ctrl with either key code counts as Break.
bool IsBreakKey(const QKeyEvent& event) {
    return Ctrl(event) && (event.key() == Qt::Key_Pause || event.key() == Qt::Key_Cancel);
}

// Qt reports Shift+Tab as Backtab, so both directions are caught.
bool IsTabKey(const QKeyEvent& event) { return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab; }

// The action gets only its object name here; callers connect it and give it text.
QAction* AddMenuAction(QMenu& menu, const char* name) {
    QAction* action = menu.addAction(QString());
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// Ends by showing a default snapshot, so lines_, the caret and the reader state are valid before
// any machine is attached.
TConsoleScreen::TConsoleScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ConsoleScreen"));
    InstallConsoleAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole widget first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled); // composed characters arrive as text
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setCursor(Qt::IBeamCursor);
    // CellRect needs the cell size, and the blink timer and ShowScreen below use it.
    UpdateCellSize();

    blink_ = new QTimer(this);
    // Each tick flips the cursor and repaints only its cell.
    connect(blink_, &QTimer::timeout, this, [this] {
        cursorShown_ = !cursorShown_;
        update(CellRect({screen_.CursorRow, screen_.CursorColumn}));
    });
    // Single-shot and not restarted while running: output at 0, 50 and 200 ms is told in one
    // report at 300 ms.
    readerNote_ = new QTimer(this);
    readerNote_->setSingleShot(true);
    readerNote_->setInterval(ReaderNoteMilliseconds);
    connect(readerNote_, &QTimer::timeout, this, [this] { TellReaders(); });

    ContextMenu = new QMenu(this);
    ContextMenu->setObjectName(QStringLiteral("ConsoleMenu"));
    ConsoleCopyAction = AddMenuAction(*ContextMenu, "ConsoleCopyAction");
    ConsolePasteAction = AddMenuAction(*ContextMenu, "ConsolePasteAction");
    ConsoleSelectAllAction = AddMenuAction(*ContextMenu, "ConsoleSelectAllAction");
    connect(ConsoleCopyAction, &QAction::triggered, this, [this] { CopySelection(); });
    connect(ConsolePasteAction, &QAction::triggered, this, [this] { PasteText(); });
    connect(ConsoleSelectAllAction, &QAction::triggered, this, [this] { SelectAll(); });

    // Nothing is attached yet, so the console shows a blank screen.
    ShowScreen(TScreenSnapshot());
}

// --- The machine ---------------------------------------------------------------------------------

void TConsoleScreen::Attach(TDosMachine* machine) {
    // Another machine's screen: a selection made on the last one would mark cells nobody chose.
    // Detaching keeps it, to copy from the ended program's screen.
    if (machine != nullptr && machine != machine_) ClearSelection();
    machine_ = machine;
    // A machine numbers its screens from 1: the first it publishes is always taken.
    screen_.Sequence = 0;
    // The sequence was reset to 0, so any screen the machine has published differs and is shown;
    // with nullptr, Refresh does nothing and the last screen stays.
    Refresh();
    // Starts or stops blinking for the new machine.
    RestartBlink();
    update();
}

void TConsoleScreen::Refresh() {
    // Only a different sequence number is taken, so a repeated call copies nothing.
    if (machine_ == nullptr || machine_->ScreenSequence() == screen_.Sequence) return;
    ShowScreen(machine_->PublishedScreen());
}

void TConsoleScreen::ShowScreen(const TScreenSnapshot& screen) {
    // The old screen is kept so UpdateRows repaints only rows that changed and the old and new
    // cursor cells.
    const TScreenSnapshot before = screen_;
    screen_ = screen;
    // The reading lines and caret offset are derived from the new screen before readers are told.
    lines_ = ReadingLines(screen_);
    caretOffset_ = static_cast<int>(CursorOffset(lines_, screen_));
    UpdateRows(before);
    RestartBlink();
    NoteForReaders();
    emit ScreenShown();
}

// The whole text is the reading lines joined, the form CellAtOffset and OffsetOfCell count in.
QString TConsoleScreen::Text() const { return QString::fromStdU32String(JoinLines(lines_)); }

// Each line takes its length plus one for the separator. With lines "AB" and "CDE", offset 2 is
// row 0 column 2, and offset 3 gives rest 3 > 2, so 3 is taken off and it lands on row 1 column 0.
// Negative offsets count as 0, offsets past the end clamp to the last line's end, and no lines
// give the default cell.
TCellPosition TConsoleScreen::CellAtOffset(int offset) const {
    int rest = std::max(offset, 0);
    for (size_t row = 0; row < lines_.size(); ++row) {
        const int length = static_cast<int>(lines_[row].size());
        if (rest <= length || row + 1 == lines_.size()) return {static_cast<int>(row), std::min(rest, length)};
        rest -= length + 1;
    }
    return {};
}

// The reverse of CellAtOffset, with the column clamped to the line. With "AB" and "CDE", row 1
// column 5 gives 3 + 3 = 6; a row below the last gives 7 - 1 = 6, the text's length.
int TConsoleScreen::OffsetOfCell(TCellPosition cell) const {
    int offset = 0;
    for (size_t row = 0; row < lines_.size(); ++row) {
        const int length = static_cast<int>(lines_[row].size());
        if (static_cast<int>(row) == cell.Row) return offset + std::clamp(cell.Column, 0, length);
        offset += length + 1;
    }
    return std::max(offset - 1, 0); // below the last line: the end of the text
}

// --- Keys ----------------------------------------------------------------------------------------

bool TConsoleScreen::TakesKey(QKeyEvent& event) const {
    // Copy keys are taken even without a machine; detached, only a bare Esc is taken besides them.
    if (IsCopyKey(event, hasSelection_)) return true;
    if (machine_ == nullptr) return event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier;
    if (IsPasteKey(event) || IsBreakKey(event) || IsTabKey(event)) return true;
    return !DosKeysOf(PressedKeyOf(event)).empty();
}

bool TConsoleScreen::event(QEvent* event) {
    // Accepting the override keeps the window's shortcuts from firing, so the key arrives as a
    // KeyPress.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (TakesKey(*key)) {
            key->accept();
            return true;
        }
    }
    // Tab belongs to the program; Ctrl+Tab leaves, as it leaves a text box that takes tabs.
    if (event->type() == QEvent::KeyPress && machine_ != nullptr) {
        // Handled here because QWidget::event would otherwise use Tab to move focus before
        // keyPressEvent sees it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTabKey(*key) && Ctrl(*key)) {
            // Ctrl+Tab moves forward; Ctrl+Shift+Tab, seen as Backtab or as Tab with Shift, moves
            // back.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !Shift(*key));
            return true;
        }
        if (IsTabKey(*key)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

// Copy is tested first so it works with or without a machine; then the detached case, paste,
// break, and last the program's keys.
void TConsoleScreen::keyPressEvent(QKeyEvent* event) {
    if (IsCopyKey(*event, hasSelection_)) {
        CopySelection();
        // Ctrl+C copies once; pressed again it is the program's.
        if (!Shift(*event) && event->key() == Qt::Key_C) ClearSelection();
        return;
    }
    if (machine_ == nullptr) {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            emit LeaveRequested();
            return;
        }
        // Keys not taken are passed on, so the parent widgets can use them.
        QWidget::keyPressEvent(event);
        return;
    }
    if (IsPasteKey(*event)) {
        PasteText();
        return;
    }
    if (IsBreakKey(*event)) {
        emit StopRequested();
        return;
    }
    const std::vector<TKey> keys = DosKeysOf(PressedKeyOf(*event));
    if (keys.empty()) {
        // Only printable text without Ctrl, Alt or Meta counts as refused typing; the key is still
        // passed on.
        const bool typesText = !event->text().isEmpty() && event->text().front() >= QChar(0x20) &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typesText) emit KeyRefused();
        QWidget::keyPressEvent(event);
        return;
    }
    TypeKeys(keys);
}

// Keys are typed in order; detached, they are dropped.
void TConsoleScreen::TypeKeys(const std::vector<TKey>& keys) {
    if (machine_ == nullptr) return;
    for (const TKey& key : keys) machine_->Keyboard().Type(key);
}

// skipped counts the characters that could not be turned into keys; any number of them gives one
// KeyRefused.
void TConsoleScreen::PasteText() {
    if (machine_ == nullptr) return;
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    if (clipboard == nullptr || !clipboard->hasText()) return;
    int skipped = 0;
    TypeKeys(DosKeysOfText(clipboard->text(), skipped));
    if (skipped > 0) emit KeyRefused();
}

// --- Selection -----------------------------------------------------------------------------------

TCellPosition TConsoleScreen::SelectionStart() const { return std::min(anchor_, extent_); }

// Both ends use TCellPosition's ordering, so the selection reads the same whichever way the mouse
// dragged.
TCellPosition TConsoleScreen::SelectionEnd() const { return std::max(anchor_, extent_); }

void TConsoleScreen::Select(TCellPosition from, TCellPosition to) {
    anchor_ = from;
    extent_ = to;
    hasSelection_ = true;
    UpdateSelectionArea();
}

// The end is inclusive, so this covers every cell.
void TConsoleScreen::SelectAll() { Select({0, 0}, {ScreenRows - 1, ScreenColumns - 1}); }

void TConsoleScreen::ClearSelection() {
    // Returning early spares a repaint and a reader event. Anchor and extent are kept; only the
    // flag goes.
    if (!hasSelection_) return;
    hasSelection_ = false;
    UpdateSelectionArea();
}

QString TConsoleScreen::SelectedText() const {
    // Taken from the screen's cells, not from the reading lines.
    if (!hasSelection_) return QString();
    return QString::fromStdU32String(korvel::SelectedText(screen_, anchor_, extent_));
}

void TConsoleScreen::CopySelection() const {
    if (hasSelection_) QApplication::clipboard()->setText(SelectedText());
}

void TConsoleScreen::UpdateSelectionArea() {
    update();
    if (!AccessibilityListening()) return;
    const int start = hasSelection_ ? OffsetOfCell(SelectionStart()) : caretOffset_;
    // The end cell is inclusive, hence +1, clamped to the text's length. Without a selection the
    // range collapses to the caret.
    const int end = hasSelection_ ? std::min(OffsetOfCell(SelectionEnd()) + 1, static_cast<int>(Text().size())) : caretOffset_;
    QAccessibleTextSelectionEvent changed(this, start, end);
    SendAccessibleEvent(&changed);
}

// Shift-click extends from the kept anchor. Otherwise the anchor and extent are set without a
// selection, so a click alone selects nothing until the pointer moves.
void TConsoleScreen::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const TCellPosition cell = CellAt(event->position().toPoint());
    if (event->modifiers().testFlag(Qt::ShiftModifier) && hasSelection_) {
        Select(anchor_, cell);
        return;
    }
    ClearSelection();
    anchor_ = extent_ = cell;
}

void TConsoleScreen::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton)) return;
    const TCellPosition cell = CellAt(event->position().toPoint());
    // Staying on the current cell does not re-select; before any selection, staying on the anchor
    // cell does not start one.
    if (cell == extent_ && hasSelection_) return;
    if (cell == anchor_ && !hasSelection_) return;
    Select(anchor_, cell);
}

void TConsoleScreen::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The word under the pointer: the cells up to the blanks either side.
    const TCellPosition cell = CellAt(event->position().toPoint());
    const TScreenRow& row = screen_.Rows[static_cast<size_t>(cell.Row)];
    const auto blank = [&](int column) {
        const uint8_t character = row[static_cast<size_t>(column)].Character;
        // Spaces and zero characters both end a word.
        return character == ' ' || character == 0;
    };
    // On a blank cell there is no word, and nothing is selected.
    if (blank(cell.Column)) return;
    int first = cell.Column;
    int last = cell.Column;
    while (first > 0 && !blank(first - 1)) --first;
    while (last + 1 < ScreenColumns && !blank(last + 1)) ++last;
    Select({cell.Row, first}, {cell.Row, last});
}

void TConsoleScreen::contextMenuEvent(QContextMenuEvent* event) {
    // Enabled states are worked out each time the menu opens; Select All is always enabled.
    ConsoleCopyAction->setEnabled(hasSelection_);
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    ConsolePasteAction->setEnabled(machine_ != nullptr && clipboard != nullptr && clipboard->hasText());
    ContextMenu->popup(event->globalPos());
}

// --- Focus and the screen reader -----------------------------------------------------------------

void TConsoleScreen::focusInEvent(QFocusEvent* event) {
    // The cursor blinks only while focused, and the repaint draws or removes the focus frame.
    QWidget::focusInEvent(event);
    RestartBlink();
    update();
}

void TConsoleScreen::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    RestartBlink();
    update();
}

void TConsoleScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the cell size, so geometry and hints follow.
    if (event->type() == QEvent::FontChange) UpdateCellSize();
}

void TConsoleScreen::NoteForReaders() {
    if (!AccessibilityListening()) {
        // Nobody listens: when someone starts to, changes are told from the screen as it is then.
        toldLines_ = lines_;
        toldCaret_ = caretOffset_;
        return;
    }
    // Not restarted while running, so steady output cannot keep pushing the report back.
    if (!readerNote_->isActive()) readerNote_->start();
}

void TConsoleScreen::TellReaders() {
    const TReadingChange change = ReadingChange(toldLines_, lines_);
    const bool changed = !change.ScrolledOff.empty() || !change.Removed.empty() || !change.Inserted.empty();
    // Stored before the events go out, so the next report starts from this text.
    toldLines_ = lines_;
    // Lines scrolled off the top are told as removed from offset 0, before the change inside the
    // text.
    if (!change.ScrolledOff.empty()) {
        QAccessibleTextRemoveEvent scrolled(this, 0, QString::fromStdU32String(change.ScrolledOff));
        SendAccessibleEvent(&scrolled);
    }
    const int position = static_cast<int>(change.Position);
    const QString removed = QString::fromStdU32String(change.Removed);
    const QString inserted = QString::fromStdU32String(change.Inserted);
    if (!removed.isEmpty() && !inserted.isEmpty()) {
        QAccessibleTextUpdateEvent replaced(this, position, removed, inserted);
        SendAccessibleEvent(&replaced);
    } else if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent gone(this, position, removed);
        SendAccessibleEvent(&gone);
    } else if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent added(this, position, inserted);
        SendAccessibleEvent(&added);
    }
    // The caret is told after any change to the text, and on its own when only the caret moved.
    if (changed || caretOffset_ != toldCaret_) {
        toldCaret_ = caretOffset_;
        QAccessibleTextCursorEvent moved(this, caretOffset_);
        SendAccessibleEvent(&moved);
    }
}

} // namespace korvel
