// How the code editor turns changes into a consistent screen and a report: every command runs
// as one change; afterwards the view follows the caret, the lines that changed are repainted,
// assistive tools are told, and OnStatusChange hears the kinds of change since the last report.
#include "CodeEditor.h"

#include "EditorAccessibility.h"
#include "GutterArea.h"
#include "TextConversion.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

namespace korvel {

// --- Changes and their report --------------------------------------------------------------------

void TCodeEditor::RunChange(const std::function<void()>& action, bool followCaret) {
    ++changeDepth_;
    if (followCaret) followCaret_ = true;
    try {
        action();
    } catch (...) {
        if (--changeDepth_ == 0) CommitChange();
        throw;
    }
    if (--changeDepth_ == 0) CommitChange();
}

void TCodeEditor::RunGuarded(const std::function<void()>& action, bool followCaret) {
    try {
        RunChange(action, followCaret);
    } catch (const TUnencodableCharacterError& error) {
        RefuseText(error);
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unexpected error"));
    }
}

void TCodeEditor::ReportError(const QString& message) {
    // Queued: the error box of whoever listens must not open inside a paint or key event.
    QMetaObject::invokeMethod(this, [this, message] { emit ErrorRaised(message); }, Qt::QueuedConnection);
}

void TCodeEditor::RefuseText(const TUnencodableCharacterError& error) {
    QApplication::beep();
    emit CharacterRefused(error.Character());
}

TCodeEditor::TStatusSnapshot TCodeEditor::Snapshot() const {
    return {model_.Selection(), model_.CaretColumn(), verticalScrollBar()->value(),
            horizontalScrollBar()->value(), model_.InsertMode(), model_.ReadOnly(), model_.TextVersion()};
}

void TCodeEditor::CommitChange() {
    ++changeDepth_;  // whatever the steps below move is part of this change
    // A caret put on a hidden line (a search, undo, Go to line) shows it.
    if (folds_.IsHidden(model_.Caret().Line)) ChangeFolds([&] { return folds_.Reveal(model_.Caret().Line); });
    UpdateScrollRanges();
    if (GutterWidth() != viewportMargins().left()) UpdateLayout();
    if (followCaret_) {
        followCaret_ = false;
        EnsureCaretVisible();
    }
    --changeDepth_;

    const TStatusSnapshot now = Snapshot();
    const TStatusSnapshot& before = reported_;
    TStatusChanges changes;
    if (resetPending_) changes += scAll;
    resetPending_ = false;
    const TSelectionState& oldSel = before.Selection;
    const TSelectionState& newSel = now.Selection;
    if (oldSel.Caret.Line != newSel.Caret.Line) changes += scCaretY;
    if (before.CaretColumn != now.CaretColumn) changes += scCaretX;
    if (before.TopLine != now.TopLine) changes += scTopLine;
    if (before.LeftChar != now.LeftChar) changes += scLeftChar;
    if (before.InsertMode != now.InsertMode) changes += scInsertMode;
    if (before.ReadOnly != now.ReadOnly) changes += scReadOnly;
    if (before.TextVersion != now.TextVersion) changes += scModified;
    const bool hadSelection = oldSel.Caret != oldSel.Anchor;
    const bool hasSelection = newSel.Caret != newSel.Anchor;
    const bool selectionChanged =
        (hadSelection || hasSelection) &&
        (std::min(oldSel.Caret, oldSel.Anchor) != std::min(newSel.Caret, newSel.Anchor) ||
         std::max(oldSel.Caret, oldSel.Anchor) != std::max(newSel.Caret, newSel.Anchor));
    if (selectionChanged) changes += scSelection;

    const bool caretMoved = oldSel.Caret != newSel.Caret || oldSel.CaretPastEnd != newSel.CaretPastEnd;
    if (selectionChanged) {
        const int first = std::min({oldSel.Caret.Line, oldSel.Anchor.Line, newSel.Caret.Line, newSel.Anchor.Line});
        const int last = std::max({oldSel.Caret.Line, oldSel.Anchor.Line, newSel.Caret.Line, newSel.Anchor.Line});
        InvalidateLines(first, last);
    }
    if (caretMoved || changes.Contains(scModified) || changes.Contains(scInsertMode)) {
        // The caret, and the active line's colour, leave one line for another.
        InvalidateLines(oldSel.Caret.Line, oldSel.Caret.Line);
        InvalidateLines(newSel.Caret.Line, newSel.Caret.Line);
        RestartCaretBlink();
    }
    if (AccessibilityListening()) {
        if (selectionChanged) {
            const int start = static_cast<int>(Lines().Utf16OffsetOf(model_.SelStart()));
            const int end = static_cast<int>(Lines().Utf16OffsetOf(model_.SelEnd()));
            QAccessibleTextSelectionEvent event(this, hasSelection ? start : -1, hasSelection ? end : -1);
            event.setCursorPosition(static_cast<int>(Lines().Utf16OffsetOf(model_.Caret())));
            SendAccessibleEvent(&event);
        } else if (caretMoved) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(Lines().Utf16OffsetOf(model_.Caret())));
            SendAccessibleEvent(&event);
        }
    }
    reported_ = now;
    if (changes.Empty()) return;
    if (OnStatusChange) OnStatusChange(*this, changes);
    emit StatusChanged();
}

// --- Changes of the lines ------------------------------------------------------------------------

void TCodeEditor::LinesChangedOutside() {
    if (changeDepth_ == 0) RunChange([] {}, false);
}

void TCodeEditor::LineChanged(int) {
    LinesChangedOutside();
}

void TCodeEditor::LinesInserted(int line, int count) {
    if (!folds_.Foldable().empty() || !folds_.Empty()) {
        const bool folded = !folds_.Empty();
        folds_.LinesInserted(line, count);
        gutterArea_->update();
        if (folded) {
            viewport()->update();
            emit FoldsChanged();
        }
    }
    if (changeDepth_ == 0 && AccessibilityListening()) {
        // Lines added from outside (appended templates): the text that came in, with the line
        // break that comes with it.
        QString text;
        for (int i = line; i < line + count; ++i) {
            if (line > 0 || i > line) text += QLatin1Char('\n');
            text += DecodeForDisplay(Lines(), Lines()[i]);
        }
        if (line == 0) text += QLatin1Char('\n');
        const int64_t at = line == 0 ? 0 : Lines().Utf16OffsetOf({line - 1, static_cast<int>(Lines()[line - 1].size())});
        QAccessibleTextInsertEvent event(this, static_cast<int>(at), text);
        SendAccessibleEvent(&event);
    }
    LinesChangedOutside();
}

void TCodeEditor::LinesDeleted(int line, int count) {
    if (!folds_.Foldable().empty() || !folds_.Empty()) {
        const bool folded = !folds_.Empty();
        folds_.LinesDeleted(line, count);
        gutterArea_->update();
        if (folded) {
            viewport()->update();
            emit FoldsChanged();
        }
    }
    LinesChangedOutside();
}

void TCodeEditor::LinesReset() {
    resetPending_ = true;
    if (!folds_.Empty()) {
        folds_.Clear();
        emit FoldsChanged();
    }
    folds_.Clear();
    paintErrorReported_ = false;
    ++changeDepth_;
    UpdateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    --changeDepth_;
    viewport()->update();
    gutterArea_->update();
    LinesChangedOutside();
}

void TCodeEditor::EncodingChanged() {
    // Every line may now be wider or narrower. Assistive tools read the new text through the
    // editor's text interface, as after loading.
    UpdateScrollRanges();
    viewport()->update();
    LinesChangedOutside();
    emit DocumentEncodingChanged();
}

void TCodeEditor::NotifyAccessibleEdit(bool inserted, TTextPos from, const TTextFragment& text) {
    if (!AccessibilityListening()) return;
    const int at = static_cast<int>(Lines().Utf16OffsetOf(from));
    const QString decoded = DecodeForDisplay(Lines(), text.Join("\n"));
    if (inserted) {
        QAccessibleTextInsertEvent event(this, at, decoded);
        SendAccessibleEvent(&event);
    } else {
        QAccessibleTextRemoveEvent event(this, at, decoded);
        SendAccessibleEvent(&event);
    }
}

} // namespace korvel
