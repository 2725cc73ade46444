// What the window's helpers (the build's commands, search, encodings, recent files, recovery and
// the panels to come) may ask of the main window: its documents, where to show things, and who
// answers questions. They see this and nothing else of TmainForm, so that a helper cannot reach
// into another's widgets, and a test can see at a glance what a helper depends on.
//
// Contract: every call runs on the user-interface thread. Pages belong to the window; a helper
// keeps a TEditorPage pointer only until control returns to the event loop (a page may be
// closed at any later time). Widgets a helper adds (to the status bar, below the documents)
// are handed over to the window's widget tree and live as long as the window.
#pragma once

#include "PlatformDialogs.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QDockWidget;
class QMenu;
class QObject;
class QStatusBar;
class QWidget;

namespace korvel {

class TEditorPage;
class TProfileFile;
class TTranslator;

class IDocumentWindow {
public:
    // --- The window -------------------------------------------------------------------------
    // The window itself: the parent of dialogs and error boxes, and the owner of window-wide
    // shortcuts.
    virtual QWidget& Window() = 0;
    virtual IPlatformDialogs& Dialogs() const = 0;
    // The window's texts in the current language (its string table and plural keys).
    virtual TTranslator& Texts() const = 0;
    // Settings.ini as read at start; nullptr when there is none.
    virtual const TProfileFile* Settings() const = 0;
    // The workspace folder, where data files are looked up first and the tools only.
    virtual const std::string& WorkspaceFolder() const = 0;
    // The data folder `name` ("Reference"), found as the data files are: the workspace's own,
    // else the installed copy. The path ends with a slash.
    virtual std::string FindDataFolder(std::string_view name) const = 0;
    // The same for the data file `name` ("Syntax.hgl"); a path where none is when neither has it.
    virtual std::string FindDataFile(std::string_view name) const = 0;

    // --- Documents --------------------------------------------------------------------------
    virtual int PageCount() const = 0;
    // nullptr for an index out of range.
    virtual TEditorPage* Page(int index) const = 0;
    // The page the user works in; nullptr when no document is open.
    virtual TEditorPage* ActivePage() const = 0;
    virtual int IndexOfPage(const TEditorPage& page) const = 0;
    // Builds a page (new, or filled from the file `name`) as the last tab and returns its index,
    // without activating it; throws when the page cannot be made, adding no tab.
    virtual int AddPage(const QString& name, bool isNew) = 0;
    // Activates the page at `index` and gives its editor the keyboard.
    virtual void ShowPage(int index) = 0;
    // Opens a file as File > Open does: activated, and remembered among the recent files.
    virtual void OpenFile(const QString& path) = 0;
    // The page of the file at `path` (an open one, else the file opened in a new tab), activated
    // with the caret at the start of `line` (1-based; 0 leaves the caret), the line scrolled into
    // view. nullptr when no page could be made.
    virtual TEditorPage* ShowFileLine(const QString& path, int line) = 0;
    // Save as... on the active page, as the toolbar's button does it; false when the user
    // cancelled (the page still has no file name then).
    virtual bool SaveActivePageAs() = 0;
    // After a helper wrote a page to its file itself: the Save command's state follows.
    virtual void PageWritten() = 0;
    // The number the last "Untitled N" was given; New takes the next one.
    virtual int UntitledNumber() const = 0;
    virtual void SetUntitledNumber(int number) = 0;

    // --- Room for the helpers' parts --------------------------------------------------------
    virtual QMenu& FileMenu() = 0;
    virtual QMenu& HelpMenu() = 0;
    virtual QMenu& EditMenu() = 0;
    virtual QMenu& ViewMenu() = 0;
    virtual QMenu& BuildMenu() = 0;
    virtual QStatusBar& StatusArea() = 0;
    // Tells the user something in the status bar for a while, without taking the keyboard.
    virtual void ShowNotice(const QString& text) = 0;
    // Adds a panel below the documents, in a splitter the user can drag; hidden until shown.
    virtual void AddPanelBelowDocuments(QWidget& panel) = 0;
    // Docks a panel at the window's right side, hidden, with an item in the View menu that shows
    // and hides it: the panel's title is its text, and its name the panel's with a "1".
    virtual void AddDockPanel(QDockWidget& panel) = 0;

    // --- Notifications ----------------------------------------------------------------------
    // Calls `handler` whenever another page becomes active (or the last one closes), for as
    // long as `context` lives.
    virtual void OnActivePageChanged(QObject& context, std::function<void()> handler) = 0;
    // Calls `handler` with every page added from then on, once it is built and filled and before
    // it is shown, for as long as `context` lives; a helper adds its parts to the page there
    // (its hover and completion providers, TEditorPage::Assists). An error it raises is shown
    // and leaves the page open.
    virtual void OnPageAdded(QObject& context, std::function<void(TEditorPage&)> handler) = 0;
    // Calls `handler` after the interface's language changed and every window's texts followed.
    virtual void OnLanguageChanged(QObject& context, std::function<void()> handler) = 0;
    // Calls `handler` when the window closes for good (every unsaved document asked about and
    // nothing cancelled), while its pages are still there.
    virtual void OnWindowClosing(QObject& context, std::function<void()> handler) = 0;

protected:
    ~IDocumentWindow() = default;
};

} // namespace korvel
