// The help on the language in the main window: the reference panel (View > Reference), F1 for
// the entry of the word at the caret (Help > Reference at the caret), and on every page the
// tips where the mouse rests and the completion list, with the providers of the reference and
// of the document's own names added to the page's (EditorAssists.h). The reference is read at
// its first use, never at start-up.
//
// Owned by the main window (a child of it), of which it sees only IDocumentWindow. Made before
// the window's translator, so that the panel gets its texts with the window's.
#pragma once

#include "ReferenceArticle.h"
#include "ReferenceLibrary.h"

#include <QObject>

class QAction;

namespace korvel {

class IDocumentWindow;
class TEditorPage;
class THelpPanel;

class TLanguageHelp final : public QObject {
    Q_OBJECT

public:
    explicit TLanguageHelp(IDocumentWindow& window);
    // What is shown follows the window's language from then on; call once the translator exists.
    void FollowLanguage();

    // F1: the entry of the word at the active document's caret in the panel (pressed again, the
    // keyboard goes to the entry), or the panel's first page when the caret is on no word the
    // reference knows, no document is open, or the keyboard is in the panel already.
    void HelpAtCaret();

    TReferenceLibrary& Library() { return library_; }
    // The texts of articles in the interface's language.
    TArticleTexts Texts() const;

    THelpPanel* Panel = nullptr;
    QAction* ReferenceHelp1 = nullptr;

private:
    void PageAdded(TEditorPage& page);

    IDocumentWindow& window_;
    TReferenceLibrary library_;
};

} // namespace korvel
