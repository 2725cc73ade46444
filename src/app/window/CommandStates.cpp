#include "CommandStates.h"

#include "MainForm.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include <initializer_list>

namespace korvel {

namespace {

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
        Enable({f.Save1, f.Saveas1}, {}, false);
        Enable({f.Build2, f.Make1, f.RunInKorvel1}, {}, false);
        EnableDocumentCommands(false);
        return;
    }
    f.PageControl->show();
    Enable({f.Close1}, {f.ToolButton5, f.ToolButton10}, true);
    // Build, Make and Run in Korvel need a document; a disabled Build menu keeps them off all the same.
    Enable({f.Build2, f.Make1, f.RunInKorvel1}, {}, true);
    f.ToolButton6->setEnabled(pages >= 2);
    EnableDocumentCommands(true);
}

void TCommandStates::EnableDocumentCommands(bool enabled) {
    TmainForm& f = form_;
    Enable({f.Selectall1}, {f.ToolButton15, f.ToolButton16, f.ToolButton17}, enabled);
    if (!enabled) f.Clear1->setEnabled(false);
}

void TCommandStates::ApplyUndoRule(int undoCount, bool hasFileName) {
    TmainForm& f = form_;
    if (undoCount > 0) {
        EnableSaving(hasFileName);
        Enable({f.Undo1}, {f.ToolButton12}, true);
    } else {
        Enable({f.Undo1, f.Saveas1, f.Save1}, {f.ToolButton12, f.SaveAsToolBtn, f.SaveToolBtn}, false);
    }
}

void TCommandStates::ApplyUnsavedTextRule(bool hasFileName) { EnableSaving(hasFileName); }

void TCommandStates::EnableSaving(bool hasFileName) {
    TmainForm& f = form_;
    Enable({f.Saveas1}, {f.SaveAsToolBtn}, true);
    // The menu's Save asks where to save a document without a file name; the button waits for
    // Save as to give it one.
    f.Save1->setEnabled(true);
    if (hasFileName) f.SaveToolBtn->setEnabled(true);
}

void TCommandStates::ApplyRedoRule(int redoCount) {
    Enable({form_.Redo1}, {form_.ToolButton13}, redoCount > 0);
}

void TCommandStates::ApplySelectionRule(int selectionLength) {
    TmainForm& f = form_;
    Enable({f.N11, f.N21, f.Copy1, f.Cut1, f.Clear1}, {f.ToolButton8, f.ToolButton9}, selectionLength > 0);
}

void TCommandStates::SaveWritten() { Enable({form_.Save1}, {form_.SaveToolBtn}, false); }

void TCommandStates::SavedAs() { Enable({form_.Save1}, {form_.SaveToolBtn}, true); }

} // namespace korvel
