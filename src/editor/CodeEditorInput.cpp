// Keyboard input of the code editor: the key bindings, typed text and input methods.
#include "CodeEditor.h"

#include "LineLayout.h"
#include "TextConversion.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace korvel {

// QWidget's event handling would take Tab and Shift+Tab for focus changes before keyPressEvent
// sees them. Routing them here and returning true keeps them out of that chain.
bool TCodeEditor::event(QEvent* event) {
    // Tab and Shift+Tab indent here; they do not move the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TCodeEditor::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    // The key runs as one guarded change, so an error becomes a beep or ErrorRaised. Ignoring an
    // unhandled key lets it travel on to the parent widgets.
    RunGuarded([&] { handled = HandleKey(event); });
    if (handled) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool TCodeEditor::HandleKey(QKeyEvent* event) {
    // The keypad modifier is dropped so that keypad arrows and Enter match the same bindings and
    // the exact comparisons in only().
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    const bool alt = (modifiers & Qt::AltModifier) != 0;
    const bool meta = (modifiers & Qt::MetaModifier) != 0;
    // Shift extends the selection. Each helper returns true so that a case can read as "!alt &&
    // move(...)".
    const auto move = [&](TCaretMove caretMove, int pageLines = 1) {
        model_.MoveCaret(caretMove, shift, pageLines);
        return true;
    };
    // Left, right and the word keys that land on a folded line go on past the fold.
    const auto moveAcross = [&](TCaretMove caretMove, bool forward) {
        model_.MoveCaret(caretMove, shift);
        StepOverFold(forward, shift);
        return true;
    };
    // Up, down and the page keys count rows, so folded lines are stepped over.
    const auto moveRows = [&](int rows) {
        model_.MoveCaretToLine(LineRowsFromCaret(rows), shift);
        return true;
    };
    // Exact match: for example, Ctrl+Shift+Insert satisfies none of the Insert bindings and is
    // refused.
    const auto only = [&](Qt::KeyboardModifiers wanted) { return modifiers == wanted; };

    switch (event->key()) {
    case Qt::Key_Left: return !alt && moveAcross(control ? TCaretMove::WordLeft : TCaretMove::CharLeft, false);
    case Qt::Key_Right: return !alt && moveAcross(control ? TCaretMove::WordRight : TCaretMove::CharRight, true);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (alt) return false;
        if (control) {
            // Ctrl+Up and Ctrl+Down scroll the text by a line and leave the caret.
            QScrollBar* bar = verticalScrollBar();
            // followCaret_ is cleared so that CommitChange does not scroll back to a caret that
            // has just left the window.
            bar->setValue(bar->value() + (event->key() == Qt::Key_Up ? -1 : 1));
            followCaret_ = false;
            return true;
        }
        return moveRows(event->key() == Qt::Key_Up ? -1 : 1);
    case Qt::Key_Home: return !alt && move(control ? TCaretMove::TextStart : TCaretMove::LineStart);
    case Qt::Key_End: return !alt && move(control ? TCaretMove::TextEnd : TCaretMove::LineEnd);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (alt || control) return false;
        // For a 30-line window with the caret 5 rows from the top, both the scroll value and the
        // caret move 30 rows, so the caret is still 5 rows from the top.
        const int page = LinesInWindow();
        const int direction = event->key() == Qt::Key_PageUp ? -1 : 1;
        // The text scrolls with the caret, so the caret keeps its place in the window.
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + direction * page);
        return moveRows(direction * page);
    }
    case Qt::Key_Insert:
        if (only(Qt::NoModifier)) {
            model_.SetInsertMode(!model_.InsertMode());
            return true;
        }
        if (only(Qt::ControlModifier)) {
            CopyToClipboard();
            return true;
        }
        if (only(Qt::ShiftModifier)) {
            PasteFromClipboard();
            return true;
        }
        return false;
    case Qt::Key_Tab:
        if (control || alt) return false;
        // Shift+Tab can arrive as Key_Tab with Shift or as Key_Backtab; both lead to ShiftTab.
        if (shift) {
            model_.ShiftTab();
        } else {
            model_.Tab();
        }
        return true;
    case Qt::Key_Backtab:
        if (control || alt) return false;
        model_.ShiftTab();
        return true;
    case Qt::Key_Backspace:
        if (alt) return false;
        if (control) {
            model_.DeleteWordLeft();
        } else {
            model_.Backspace();
        }
        return true;
    case Qt::Key_Delete:
        if (alt) return false;
        // Shift+Delete alone cuts, and any Control combination deletes a word.
        if (only(Qt::ShiftModifier)) {
            CutToClipboard();
        } else if (control) {
            model_.DeleteWordRight();
        } else {
            model_.DeleteChar();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (control || alt) return false;
        model_.NewLine();
        return true;
    default:
        break;
    }

    // Reached only with exactly Ctrl or Ctrl+Shift held. Ctrl+Shift+Z redoes, while the shifted
    // forms of C, X, V, A and Y are refused.
    if (only(Qt::ControlModifier) || only(Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (event->key()) {
        case Qt::Key_Z:
            if (shift) {
                model_.Redo();
            } else {
                model_.Undo();
            }
            return true;
        case Qt::Key_C: if (shift) return false; CopyToClipboard(); return true;
        case Qt::Key_X: if (shift) return false; CutToClipboard(); return true;
        case Qt::Key_V: if (shift) return false; PasteFromClipboard(); return true;
        case Qt::Key_A: if (shift) return false; model_.SelectAll(); return true;
        case Qt::Key_Y: if (shift) return false; model_.DeleteLine(); return true;
        default: return false;
        }
    }

    // Text: what the key types, unless a command modifier is held (AltGr types text).
    const QString text = event->text();
    // Ctrl+Alt, which is how AltGr can arrive, passes through; Ctrl or Meta without Alt do not.
    if (text.isEmpty() || ((control || meta) && !alt)) return false;
    // Only the first character is checked. Control characters other than the space that a key may
    // produce are not typed.
    if (!text.front().isPrint() && text.front() != QLatin1Char(' ')) return false;
    model_.TypeText(text.toStdU32String());
    return true;
}

// Only committed text is typed, as one guarded change. The preedit text is not shown.
void TCodeEditor::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty()) RunGuarded([&] { model_.TypeText(commit.toStdU32String()); });
    event->accept();
}

QVariant TCodeEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return !ReadOnly();
    // CaretRect is in viewport coordinates; it is shifted by the viewport's position into the
    // widget's own coordinates.
    case Qt::ImCursorRectangle: return CaretRect().translated(viewport()->pos());
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: {
        const TTextPos caret = model_.Caret();
        // The position is in UTF-16 units from the start of the line. For example, in UTF-8 a
        // caret at byte 3 after a two-byte character and one ASCII character gives 2.
        return static_cast<int>(Utf16Length(Lines()[caret.Line].substr(0, static_cast<size_t>(caret.Byte)), Lines().Encoding()));
    }
    // The surrounding text is the caret's whole line, matching a cursor position counted from the
    // line's start.
    case Qt::ImSurroundingText: return DecodeForDisplay(Lines(), Lines()[model_.Caret().Line]);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace korvel
