// The main window: menus, toolbar, the page control whose tabs are the documents, the templates
// panel and the status bar; it reads the settings when it is created and owns every command.
#pragma once

#include "Catalogue.h"
#include "DataFiles.h"
#include "DocumentWindow.h"
#include "PlatformDialogs.h"
#include "StandardDialogTexts.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace korvel {

class TBuildCommands;
class TCommandStates;
class TConsoleCommands;
class TEditorPage;
class TEncodingCommands;
class TLanguageCommands;
class TNoticePanel;
class TRecentFilesMenu;
class TFileDialog;
class TFindBar;
class TGoToLineBar;
class TLanguageHelp;
class TDebugCommands;
class TProfileFile;
class TSearchController;
class TStatusBar;
class TTemplatesManager;
class TTranslator;
class TViewCommands;
class TrunForm;

class TmainForm : public QMainWindow, public IDocumentWindow {
    Q_OBJECT

public:
    // Builds the components, then runs FormCreate at the event boundary: an error there is shown
    // and skips the rest of it. Data files are found through `dataFiles` (the workspace "." in
    // the program, then the installed copies).
    TmainForm(IPlatformDialogs& dialogs, TDataFiles dataFiles);
    ~TmainForm() override;

    // The Run dialog that Run shows; made after this window, at start-up.
    void AttachRunForm(TrunForm& runForm);

    // Records that the assembler or the linker is missing and tells the user in the status bar.
    void SetAssemblerMissing(bool missing);
    bool AssemblerMissing() const { return assemblerMissing_; }

    // What the window's helpers see of it (DocumentWindow.h).
    QWidget& Window() override { return *this; }
    IPlatformDialogs& Dialogs() const override { return dialogs_; }
    TTranslator& Texts() const override { return *Translator; }
    const TProfileFile* Settings() const override { return SettingsFile.get(); }
    const std::string& WorkspaceFolder() const override { return dataFiles_.Workspace(); }
    std::string FindDataFolder(std::string_view name) const override { return dataFiles_.Folder(name); }
    std::string FindDataFile(std::string_view name) const override { return dataFiles_.File(name); }
    int PageCount() const override;
    int IndexOfPage(const TEditorPage& page) const override;
    TEditorPage* ShowFileLine(const QString& path, int line) override;
    bool SaveActivePageAs() override;
    void PageWritten() override;
    int UntitledNumber() const override { return UntitledCount; }
    void SetUntitledNumber(int number) override { UntitledCount = number; }
    QMenu& FileMenu() override { return *File1; }
    QMenu& HelpMenu() override { return *Help1; }
    QMenu& EditMenu() override { return *Edit1; }
    QMenu& ViewMenu() override { return *View1; }
    QMenu& BuildMenu() override { return *Build1; }
    QStatusBar& StatusArea() override;
    void AddPanelBelowDocuments(QWidget& panel) override;
    void AddDockPanel(QDockWidget& panel) override;
    void OnActivePageChanged(QObject& context, std::function<void()> handler) override;
    void OnPageAdded(QObject& context, std::function<void(TEditorPage&)> handler) override;
    void OnLanguageChanged(QObject& context, std::function<void()> handler) override;
    void OnWindowClosing(QObject& context, std::function<void()> handler) override;

    // The workspace folder, where the data files are looked up first and the tools only: "." in
    // the program.
    const std::string& DataFolder() const { return dataFiles_.Workspace(); }
    const TDataFiles& DataFiles() const { return dataFiles_; }

    // Documents. AddPage builds a page, new ("Untitled N", the name unused) or filled from the
    // file `name`, adds it as the last tab and returns its index; it does not activate it. On an
    // error (rules file, unreadable file) no tab is added and UntitledCount stays. ClosePage asks
    // about unsaved changes first and is false when the user cancels; a failed write throws and
    // leaves the page open.
    int AddPage(const QString& name, bool isNew) override;
    bool ClosePage(int index);
    // The page control's active page, nullptr when no document is open.
    TEditorPage* ActivePage() const override;
    TEditorPage* Page(int index) const override;
    // Activates the page at `index` and gives its editor the keyboard, so that typing goes into
    // the document just shown.
    void ShowPage(int index) override;

    // The rules that set the commands' states.
    TCommandStates& CommandStates() const { return *commandStates_; }
    // Page-count rule: shows or hides PageControl and sets the document commands from its number of tabs.
    void UpdatePageCommands();
    // Rebuilds the template library in the current language and refills TemplatesList, with no
    // row selected. A load that fails still lists what it read before its error goes on.
    void ReloadTemplates();

    // Handlers, named after their components and events. Menu item and toolbar button of one
    // command share the code.
    void FormCreate();
    void FormResize();
    // Before the window closes (Exit, or the window's close button): asks about every modified
    // document as Close all does, without closing any; `canClose` is false when the user cancels.
    void FormCloseQuery(bool& canClose);
    void TranslatorAfterTranslated();
    void New1Click();
    void ToolButton1Click();
    void Open1Click();
    void ToolButton2Click();
    void SaveToolBtnClick();
    // File > Save: Save where the document has a file name, else Save as, starting in the
    // folder the document was opened from.
    void Save1Click();
    void SaveAsToolBtnClick();
    void Close1Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void Exit1Click();
    void Undo1Click();
    void ToolButton12Click();
    void Redo1Click();
    void ToolButton13Click();
    void Copy1Click();
    void ToolButton9Click();
    void Cut1Click();
    void ToolButton8Click();
    void Paste2Click();
    void ToolButton10Click();
    void English1Click();
    void N2Click();
    void Build2Click();
    void Make1Click();
    void Run1Click();
    void RunInKorvel1Click();
    void About1Click();
    // Flips the button; the panel follows the button's state, however that changes (a click,
    // a screen reader's "Toggle" action).
    void TemplatesToolBtnClick();
    void TemplatesToolBtnToggled();
    void TemplatesAddMacroBtnClick();
    // Select all, Clear, Find... (with F3 and Shift+F3 for the next and previous match),
    // Replace... and Go to line... (MainFormSearch.cpp).
    void Selectall1Click();
    void Clear1Click();
    void ToolButton15Click();
    void ToolButton16Click();
    void ToolButton17Click();
    void FindNextClick();
    void FindPreviousClick();

    // Components (object names equal these names).
    QMenuBar* MainMenu = nullptr;
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* N4 = nullptr;
    QAction* Selectall1 = nullptr;
    QAction* Clear1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* Language1 = nullptr;
    QAction* English1 = nullptr;
    QAction* N2 = nullptr;
    QMenu* Build1 = nullptr;
    QAction* Build2 = nullptr;
    QAction* Make1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Run1 = nullptr;
    QAction* RunInKorvel1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;

    QMenu* EditorPopupMenu = nullptr;
    QAction* N11 = nullptr;
    QAction* N21 = nullptr;
    QAction* Paste1 = nullptr;

    QToolBar* ToolBar = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* SaveToolBtn = nullptr;
    QToolButton* SaveAsToolBtn = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QAction* ToolButton7 = nullptr; // separators are actions of the toolbar
    QToolButton* ToolButton8 = nullptr;
    QToolButton* ToolButton9 = nullptr;
    QToolButton* ToolButton10 = nullptr;
    QAction* ToolButton11 = nullptr;
    QToolButton* ToolButton12 = nullptr;
    QToolButton* ToolButton13 = nullptr;
    QAction* ToolButton14 = nullptr;
    QToolButton* ToolButton15 = nullptr;
    QToolButton* ToolButton16 = nullptr;
    QToolButton* ToolButton17 = nullptr;
    QAction* ToolButton18 = nullptr;
    QToolButton* TemplatesToolBtn = nullptr;

    QTabWidget* PageControl = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* TemplatesPanel = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* TemplatesList = nullptr;
    QPushButton* TemplatesAddMacroBtn = nullptr;
    TStatusBar* StatusBar = nullptr;
    TFileDialog* OpenDialog = nullptr;
    TFileDialog* SaveDialog = nullptr;
    TTranslator* Translator = nullptr;
    TFindBar* FindBar = nullptr;        // below the editor, shown by Find... and Replace...
    TGoToLineBar* GoToLineBar = nullptr;  // below the editor, shown by Go to line...

    // Fields of the window's own.
    int UntitledCount = 0;
    std::unique_ptr<TTemplatesManager> TemplatesManager;
    std::unique_ptr<TProfileFile> SettingsFile;

    // Build, Make, Run and the message panel; a child of the window.
    TBuildCommands* BuildCommands = nullptr;
    // Run in Korvel and the console panel; a child of the window.
    TConsoleCommands* ConsoleCommands = nullptr;
    // Files from outside and document encodings (MainFormFiles.cpp, RecentFilesMenu.h,
    // EncodingCommands.h). OpenFile adds a page for the file as Open does, makes it active and
    // remembers it among the recent files; OpenFiles opens each in turn, an error (shown in the
    // error box) skipping only its own file. ShowNotice tells the user something in the status
    // bar for a while.
    void OpenFile(const QString& path) override;
    void OpenFiles(const QStringList& paths);
    void ShowNotice(const QString& text) override;
    TRecentFilesMenu* RecentFilesMenu = nullptr;
    TEncodingCommands* EncodingCommands = nullptr;
    TNoticePanel* NoticePanel = nullptr;
    // The reference panel, F1, and the tips and completion of every page; a child of the window.
    TLanguageHelp* LanguageHelp = nullptr;
    // What Korvel knows of the program: folding, the outline, going to definitions, references,
    // rename and block matching (src/app/language).
    TLanguageCommands* LanguageCommands = nullptr;
    TViewCommands* ViewCommands = nullptr;  // zoom, font and theme (ViewCommands.h)
    // Debug in Korvel: breakpoints, stepping and the debugger's panels; a child of the window.
    TDebugCommands* DebugCommands = nullptr;

    // The row selected in TemplatesList, -1 when none is.
    int SelectedTemplateIndex() const;

    // The toolbar's action that shows or hides a button placed on it (a toolbar shows its
    // widgets through these actions).
    QAction* ToolBarActionOf(QToolButton* button) const;

signals:
    // A page was built and filled by AddPage, before it is shown (OnPageAdded); the window closes
    // for good (OnWindowClosing).
    void PageAdded(korvel::TEditorPage* page);
    void WindowClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateClientArea();
    void CreateStatusBar();
    void CreateBuildComponents();
    void CreateDebugCommands();
    void ConnectHandlers();
    void CreateDesktopParts();
    QAction* AddMenuItem(QMenu& menu, const char* name, const QKeySequence& shortcut, bool enabled);
    QAction* AddSeparator(QMenu& menu, const char* name);
    QToolButton* AddToolButton(const char* name, int image, bool enabled);
    QAction* AddToolSeparator(const char* name);
    void ConnectCommand(QAction* action, void (TmainForm::*handler)());
    void ConnectCommand(QToolButton* button, void (TmainForm::*handler)());
    // The find and go-to-line bars, in a widget for the client area; their commands and keys,
    // once the translator exists.
    QWidget* CreateSearchBars(QWidget& parent);
    void ConnectSearchCommands();
    void AddButtonShortcut(QToolButton* button, const QKeySequence& key, void (TmainForm::*handler)());
    void ShowTemplatesCommand(bool shown);
    void FillTemplatesList();
    void UpdateAssemblerMissingText();
    // The close question for a modified page, and on Yes the save dialog and the write. False
    // when the user cancels; a failed write throws.
    bool AskToSave(TEditorPage& page);
    // Save as... on the active page with the dialog starting in `folder` (its own choice when
    // empty); false when the user cancelled.
    bool SaveActivePageAsFrom(const QString& folder);
    // After tab `index` was removed: the tab now at that place becomes active, else the first.
    void ActivateAfterRemoval(int index);

    IPlatformDialogs& dialogs_;
    TDataFiles dataFiles_;
    TCatalogue splashTexts_; // NOTASM_STR lives in the splash screen's string table
    TStandardDialogTexts standardTexts_;
    QLabel* toolsPanel_ = nullptr; // tells that the assembler or the linker is missing
    TrunForm* runForm_ = nullptr;
    bool assemblerMissing_ = false;
    std::unique_ptr<TCommandStates> commandStates_;
    TSearchController* search_ = nullptr;  // a child of the window
    QSplitter* documentsSplitter_ = nullptr; // the documents above, the panels of AddPanelBelowDocuments below
};

} // namespace korvel
