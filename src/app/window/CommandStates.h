// The rules that enable and disable the main window's commands, in one place: the page-count
// rule (applied whenever a page has been added or closed), the undo, redo and selection rules
// (applied by the active editor page at every change of its editor's state), and what Save and
// Save as do to the Save button. Nothing else changes these controls; choosing another tab
// re-evaluates nothing. The File menu's Save as item follows the toolbar's Save as button in every
// rule, and its Save item the Save button, except that an edit enables it on a document without
// a file name too (it does Save as there); Select all, Find..., Replace... and Go to line...
// follow the page count, and Clear the selection (and is disabled with the last page).
#pragma once

#include "PageCommands.h"

namespace korvel {

class TmainForm;

class TCommandStates final : public IPageCommands {
public:
    // Works on the form's components, which live as long as the form.
    explicit TCommandStates(TmainForm& form) : form_(form) {}

    // No page: hides PageControl (Label1 shows) and disables the document, undo and build
    // commands; the Cut and Copy controls keep their states. One page or more: shows PageControl,
    // enables Close, the toolbar's Paste, Build and Make, and Close all from two pages on.
    void ApplyPageCountRule(int pages);

    void ApplyUndoRule(int undoCount, bool hasFileName) override;
    void ApplyUnsavedTextRule(bool hasFileName) override;
    void ApplyRedoRule(int redoCount) override;
    void ApplySelectionRule(int selectionLength) override;

    // After a document was written: Save disables the Save button, Save as enables it.
    void SaveWritten();
    void SavedAs();

private:
    // Save as, and Save: the menu's always, the button's where the document has a file name.
    void EnableSaving(bool hasFileName);
    // Select all, Find..., Replace... and Go to line... while a document is open; without one
    // these and Clear are disabled.
    void EnableDocumentCommands(bool enabled);

    TmainForm& form_;
};

} // namespace korvel
