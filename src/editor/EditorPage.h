// An editor page: one open document, a tab of the main window's page control. It holds a code
// editor that fills it and a rules highlighter of its own, the name on its tab, the file Save
// writes to and the unsaved-changes flag; whenever its editor reports a change of state, it
// brings the window's editing commands up to date.
#pragma once

#include "EditorAssists.h"
#include "EditorOptions.h"
#include "TextLines.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class QMenu;
class QTabWidget;

namespace korvel {

class IPageCommands;
class TCodeEditor;
class TCustomHighlighter;
class TRuleHighlighter;

class TEditorPage : public QWidget, private ITextLinesListener {
    Q_OBJECT

public:
    // Builds the page, its highlighter and its editor; `owner` parents it until the caller places
    // it in the page control. The highlighter reads the rules file `rulesPath` when that is an
    // existing file, and its error (RulesFileError, FileOpenError) ends the construction.
    // `popupMenu` is the editor's context menu, shared by every page.
    TEditorPage(QWidget* owner, IPageCommands& commands, QMenu* popupMenu, const std::string& rulesPath);
    ~TEditorPage() override;

    // Gives an editor the settings a page gives its own: the highlighter, no border, the caret
    // kept within lines, a vertical scroll bar only, the context menu and the line-number gutter.
    static void SetUpEditor(TCodeEditor& editor, TCustomHighlighter* highlighter, QMenu* popupMenu);

    TRuleHighlighter& Highlighter() const { return *highlighter_; }

    // What the program says about the text while the user works in it (EditorAssists.h): the
    // window's helpers add their providers when the page is added.
    TEditorAssists& Assists() const { return *assists_; }
    // The same for parts that may outlive the page (widgets the editor owns): empty once the page
    // is going, even while its children are still being taken down.
    std::weak_ptr<TEditorAssists> AssistsWhileAlive() const { return assists_; }

    // The text on the page's tab; setting it sets the tab's caption when the page has a tab.
    const QString& DisplayName() const { return displayName_; }
    void SetDisplayName(const QString& name);
    // DisplayName as a tab caption, where "&" would mark a mnemonic.
    QString TabCaption() const;

    // Replaces the editor's text by the file's lines; FileName, DisplayName and Modified stay.
    // Throws FileOpenError.
    void LoadFromFile(const QString& fileName);
    // The file the text was last loaded from; empty for a new document. Save never writes there
    // (only Save as gives a FileName), but a build reads the document from it.
    const QString& LoadedFrom() const { return loadedFrom_; }
    // Writes the editor's text to a file safely (see WriteFileAtomically); throws FileCreateError
    // and then leaves the file as it was. Text that came without an undo step is saved from then on.
    void SaveToFile(const QString& fileName);

    // The text changed without an undo step (appended lines do that themselves; a restored
    // recovery copy says so here): the page is modified until it is saved, whatever undo does.
    void MarkChangedOutsideUndo();
    bool ChangedOutsideUndo() const { return changedOutsideUndo_; }
    // Whether the text has unsaved changes that a recovery copy should keep: the page is modified,
    // and its text changed since it was loaded or last saved, or came without an undo step.
    bool HasUnsavedText() const;

    // The handler of the editor's OnStatusChange. A change reported while the page is not the
    // page control's active page (while it is built and loaded, before it has a tab) sets no
    // command and leaves Modified alone: the rules read the active page's editor.
    void EditorStatusChange(TCodeEditor& sender, TStatusChanges changes);
    // The undo and redo rules from the editor's lists; Modified follows the undo list.
    void UpdateUndoState();

    // Whether the page is the current page of the page control that holds it.
    bool IsActivePage() const;

    TCodeEditor* Editor = nullptr;  // a child of the page
    QString FileName;               // where Save writes; empty until Save as
    bool Modified = false;

private:
    QTabWidget* PageControl() const;

    // ITextLinesListener: appends and loads, which the undo list does not see.
    void LineChanged(int) override {}
    void LinesInserted(int, int) override {}
    void LinesDeleted(int, int) override {}
    void LinesReset() override;
    void TextAppended(TTextPos oldEnd) override;

    IPageCommands& commands_;
    std::unique_ptr<TRuleHighlighter> highlighter_;
    std::shared_ptr<TEditorAssists> assists_ = std::make_shared<TEditorAssists>();
    QString displayName_;
    bool changedOutsideUndo_ = false;
    uint64_t savedVersion_ = 0;  // the editor's text version when it was last loaded or saved
    QString loadedFrom_;
};

} // namespace korvel
