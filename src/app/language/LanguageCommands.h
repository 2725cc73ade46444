// The commands that work on what Korvel knows of the program, as the main window offers them:
// folding in the View menu (Fold and Unfold at the caret, Fold all, Unfold all). Every page's
// editor gets the gutter's lane of fold marks and a fold label in the window's language.
#pragma once

#include <QObject>

class QAction;

namespace korvel {

class IDocumentWindow;
class TCodeEditor;
class TEditorPage;

class TLanguageCommands : public QObject {
    Q_OBJECT

public:
    // Adds the commands to the window's menus.
    explicit TLanguageCommands(IDocumentWindow& window);

    // Once the window's translator exists: the fold labels follow its language.
    void FollowLanguage();

    QAction* N6 = nullptr;  // the separator before the fold commands in View
    QAction* FoldAtCaret1 = nullptr;
    QAction* UnfoldAtCaret1 = nullptr;
    QAction* FoldAll1 = nullptr;
    QAction* UnfoldAll1 = nullptr;

private:
    QAction* AddItem(const char* name, const QKeySequence& shortcut, void (TLanguageCommands::*handler)());
    // The editor of the active page, nullptr when no document is open.
    TCodeEditor* ActiveEditor() const;
    // The commands are there while a document is open.
    void UpdateState();
    // A page has been built (its text loaded).
    void PageAdded(TEditorPage& page);
    void SetFoldLabel(TCodeEditor& editor);

    void FoldAtCaret();
    void UnfoldAtCaret();
    void FoldAll();
    void UnfoldAll();

    IDocumentWindow& window_;
};

} // namespace korvel
