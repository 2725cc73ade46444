// What an editor page needs of the window it sits in: the rules that set the window's editing
// commands from the state of the page's editor. The window keeps the rules; the page only reports.
#pragma once

namespace korvel {

class IPageCommands {
public:
    // Undo: Undo and Save as follow whether there is something to undo; Save is enabled with them
    // only for a page that has a file name, and disabled when there is nothing to undo.
    virtual void ApplyUndoRule(int undoCount, bool hasFileName) = 0;
    // After the undo rule, for a page whose text changed without an undo step (appended lines, a
    // restored recovery copy) and has not been saved since: Save as is enabled, and Save for a page
    // that has a file name, even with nothing to undo.
    virtual void ApplyUnsavedTextRule(bool hasFileName) = 0;
    // Redo follows whether there is something to redo.
    virtual void ApplyRedoRule(int redoCount) = 0;
    // Cut and Copy (menu, toolbar and context menu) follow whether text is selected.
    virtual void ApplySelectionRule(int selectionLength) = 0;

protected:
    IPageCommands() = default;
    IPageCommands(const IPageCommands&) = default;
    IPageCommands& operator=(const IPageCommands&) = default;
    ~IPageCommands() = default;
};

} // namespace korvel
