// The commands that work on what Korvel knows of the program, as the main window offers them:
// folding in the View menu (Fold and Unfold at the caret, Fold all, Unfold all), and in the Edit
// menu Go to definition (F12, or Ctrl+click on a name), in the document or an INCLUDE file opened
// in a tab, Rename (F2: the name and its uses in the document and its INCLUDE files, or a reason
// why not), Go to the matching block keyword (Ctrl+]; the partner of the keyword at the caret is
// outlined), Find references (Shift+F12, listed in a panel below the documents), with Back and Forward (Alt+Left, Alt+Right) through the places jumped from, across
// tabs. Every page's editor gets the gutter's lane of fold marks and a fold label in the window's
// language. The outline, a panel shown from the View menu, lists the active document's
// definitions. What cannot be done (no name at the caret, no definition) is said in the status bar.
#pragma once

#include "PlaceHistory.h"
#include "TextPosition.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QTimer;

namespace korvel {

class IDocumentWindow;
class TCodeEditor;
class TEditorPage;
class TOutlinePanel;
class TReferencesPanel;

class TLanguageCommands : public QObject {
    Q_OBJECT

public:
    // Adds the commands to the window's menus.
    explicit TLanguageCommands(IDocumentWindow& window);

    // Renames the name at the caret of the active page (RenameCommand.cpp); false, with the
    // reason in the status bar, when it is refused.
    bool RenameAtCaret(const QString& newName);
    // Asks the user for the new name of `oldName` (a dialog; tests answer it themselves);
    // nothing when the user cancels.
    std::function<std::optional<QString>(const QString& oldName)> AskNewName;

    // Once the window's translator exists: the fold labels follow its language.
    void FollowLanguage();

    QAction* N6 = nullptr;  // the separator before the fold commands in View
    QAction* FoldAtCaret1 = nullptr;
    QAction* UnfoldAtCaret1 = nullptr;
    QAction* FoldAll1 = nullptr;
    QAction* UnfoldAll1 = nullptr;
    TReferencesPanel* References = nullptr;  // below the documents
    TOutlinePanel* Outline = nullptr;        // docked, shown from the View menu
    QAction* N7 = nullptr;  // the separator before the commands that go to names in Edit
    QAction* GoToDefinition1 = nullptr;
    QAction* FindReferences1 = nullptr;
    QAction* Rename1 = nullptr;
    QAction* GoToMatching1 = nullptr;
    QAction* GoBack1 = nullptr;
    QAction* GoForward1 = nullptr;

private:
    QAction* AddItem(QMenu& menu, const char* name, const QKeySequence& shortcut, void (TLanguageCommands::*handler)());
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

    // The outline of the active document, when the panel is shown.
    void UpdateOutline();
    void FollowCaretInOutline();
    void Rename();
    // The block keyword at the caret and its partner's (BlockMatchCommand.cpp).
    std::optional<std::pair<TTextRange, TTextRange>> BlockPartner(TEditorPage& page);
    void MarkBlockPartner(TEditorPage& page);
    void GoToMatching();
    std::optional<QString> AskNewNameInDialog(const QString& oldName);
    void GoToDefinition();
    void FindReferences();
    void GoToReference(int row);
    void GoBack();
    void GoForward();
    // The number that tells the page apart in the history of places.
    uint64_t DocumentOf(TEditorPage& page);
    TPlace PlaceOf(TEditorPage& page);
    // Activates the page of the place and puts the caret there; false when the page is gone.
    bool GoTo(const TPlace& place);
    // Puts the caret of `page` at the start of a name, scrolled into view, the folds hiding it opened.
    void ShowName(TEditorPage& page, int line, int byte);
    void Notice(const char* key, const QString& argument = QString());

    IDocumentWindow& window_;
    TPlaceHistory history_;
    uint64_t lastDocument_ = 0;
    QTimer* outlineTimer_ = nullptr;      // the outline follows edits a moment after they stop
    std::vector<QString> kindNames_;      // by TSymbolKind, in the window's language
    uint64_t referencesDocument_ = 0;  // the document the references were asked in
};

} // namespace korvel
