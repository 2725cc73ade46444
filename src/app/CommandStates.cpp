/*
 * Enables and disables the main form's menu items and tool buttons by rules fed with the document
 * count, the undo and redo counts, the selection length and whether a save happened. Each rule
 * writes straight onto the form's widgets, so what shows is whatever the last rule called left.
 */
#include "CommandStates.h"

#include "MainForm.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include <initializer_list>

namespace korvel {

namespace {

// Sets one enabled state on every given action and button; either list may be empty.
void Enable(std::initializer_list<QAction*> items, std::initializer_list<QToolButton*> buttons, bool enabled) {
    for (QAction* item : items) item->setEnabled(enabled);
    for (QToolButton* button : buttons) button->setEnabled(enabled);
}

} // namespace

void TCommandStates::ApplyPageCountRule(int pages) {
    TmainForm& f = form_;
    if (pages == 0) {
        f.PageControl->hide();
        Enable({f.Close1}, {f.ToolButton5, f.ToolButton10, f.ToolButton6, f.SaveToolBtn, f.SaveAsToolBtn,
                            f.ToolButton13, f.ToolButton12}, false);
        Enable({f.Undo1, f.Redo1}, {}, false);
        Enable({f.Build2, f.Make1}, {}, false);
        return;
    }
    f.PageControl->show();
    Enable({f.Close1}, {f.ToolButton5, f.ToolButton10}, true);
    // Build and Make need a document; a disabled Build menu keeps them off all the same.
    Enable({f.Build2, f.Make1}, {}, true);
    // ToolButton6 needs at least two documents open; with one it stays off.
    f.ToolButton6->setEnabled(pages >= 2);
}

void TCommandStates::ApplyUndoRule(int undoCount, bool hasFileName) {
    TmainForm& f = form_;
    if (undoCount > 0) {
        Enable({f.Undo1}, {f.ToolButton12, f.SaveAsToolBtn}, true);
        // Without a file name there is nothing to save to, so Save is left as it was and only Save
        // As comes on.
        if (hasFileName) f.SaveToolBtn->setEnabled(true);
    } else {
        Enable({f.Undo1}, {f.ToolButton12, f.SaveAsToolBtn, f.SaveToolBtn}, false);
    }
}

void TCommandStates::ApplyRedoRule(int redoCount) {
    Enable({form_.Redo1}, {form_.ToolButton13}, redoCount > 0);
}

void TCommandStates::ApplySelectionRule(int selectionLength) {
    TmainForm& f = form_;
    Enable({f.N11, f.N21, f.Copy1, f.Cut1}, {f.ToolButton8, f.ToolButton9}, selectionLength > 0);
}

void TCommandStates::SaveWritten() { form_.SaveToolBtn->setEnabled(false); }

void TCommandStates::SavedAs() { form_.SaveToolBtn->setEnabled(true); }

} // namespace korvel
