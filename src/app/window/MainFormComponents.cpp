// Building the main window's components: menus, toolbar, client area and status bar, with their
// names, shortcuts, images and states at start. Their texts come from the window's catalogue.
#include "MainForm.h"

#include "EventGuard.h"
#include "FileDialog.h"
#include "MenuShortcutGate.h"
#include "StatusBar.h"
#include "ToolBarImages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace korvel {

namespace {

constexpr int TemplatesPanelWidth = 158;
constexpr int TemplatesControlWidth = 145;
constexpr int TemplatesButtonHeight = 25;
constexpr int StatusPanelWidth = 50;

QMenu* AddMenu(QWidget& parent, const char* name) {
    auto* menu = new QMenu(&parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

QAction* TmainForm::AddMenuItem(QMenu& menu, const char* name, const QKeySequence& shortcut, bool enabled) {
    QAction* item = menu.addAction(QString());
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    item->setEnabled(enabled);
    return item;
}

QAction* TmainForm::AddSeparator(QMenu& menu, const char* name) {
    QAction* separator = menu.addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QToolButton* TmainForm::AddToolButton(const char* name, int image, bool enabled) {
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ToolBarImage(image));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(enabled);
    ToolBar->addWidget(button);
    return button;
}

QAction* TmainForm::AddToolSeparator(const char* name) {
    QAction* separator = ToolBar->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QAction* TmainForm::ToolBarActionOf(QToolButton* button) const {
    for (QAction* action : ToolBar->actions()) {
        if (ToolBar->widgetForAction(action) == button) return action;
    }
    return nullptr;
}

void TmainForm::CreateMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    File1 = AddMenu(*MainMenu, "File1");
    New1 = AddMenuItem(*File1, "New1", QKeySequence(Qt::CTRL | Qt::Key_N), true);
    Open1 = AddMenuItem(*File1, "Open1", QKeySequence(Qt::CTRL | Qt::Key_O), true);
    Save1 = AddMenuItem(*File1, "Save1", QKeySequence(Qt::CTRL | Qt::Key_S), false);
    Saveas1 = AddMenuItem(*File1, "Saveas1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), false);
    Saveas1->setShortcuts({QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    Close1 = AddMenuItem(*File1, "Close1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), false);
    N1 = AddSeparator(*File1, "N1");
    Exit1 = AddMenuItem(*File1, "Exit1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X), true);
    MainMenu->addMenu(File1);

    Edit1 = AddMenu(*MainMenu, "Edit1");
    Undo1 = AddMenuItem(*Edit1, "Undo1", QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    Redo1 = AddMenuItem(*Edit1, "Redo1", QKeySequence(Qt::CTRL | Qt::Key_Y), false);
    N3 = AddSeparator(*Edit1, "N3");
    Copy1 = AddMenuItem(*Edit1, "Copy1", QKeySequence(Qt::CTRL | Qt::Key_C), false);
    Cut1 = AddMenuItem(*Edit1, "Cut1", QKeySequence(Qt::CTRL | Qt::Key_X), false);
    Paste2 = AddMenuItem(*Edit1, "Paste2", QKeySequence(Qt::CTRL | Qt::Key_V), false);
    N4 = AddSeparator(*Edit1, "N4");
    Selectall1 = AddMenuItem(*Edit1, "Selectall1", QKeySequence(Qt::CTRL | Qt::Key_A), false);
    Clear1 = AddMenuItem(*Edit1, "Clear1", QKeySequence(), false);
    MainMenu->addMenu(Edit1);

    View1 = AddMenu(*MainMenu, "View1");
    Language1 = AddMenu(*View1, "Language1");
    English1 = AddMenuItem(*Language1, "English1", QKeySequence(), true);
    N2 = AddMenuItem(*Language1, "N2", QKeySequence(), true);
    View1->addMenu(Language1);
    MainMenu->addMenu(View1);

    Build1 = AddMenu(*MainMenu, "Build1");
    Build2 = AddMenuItem(*Build1, "Build2", QKeySequence(Qt::CTRL | Qt::Key_B), false);
    Make1 = AddMenuItem(*Build1, "Make1", QKeySequence(), false);
    N5 = AddSeparator(*Build1, "N5");
    Run1 = AddMenuItem(*Build1, "Run1", QKeySequence(Qt::CTRL | Qt::Key_R), true);
    RunInKorvel1 = AddMenuItem(*Build1, "RunInKorvel1", QKeySequence(Qt::CTRL | Qt::Key_F5), false);
    MainMenu->addMenu(Build1);

    Help1 = AddMenu(*MainMenu, "Help1");
    About1 = AddMenuItem(*Help1, "About1", QKeySequence(), true);
    MainMenu->addMenu(Help1);

    GateMenuShortcuts(*MainMenu);

    EditorPopupMenu = AddMenu(*this, "EditorPopupMenu");
    N11 = AddMenuItem(*EditorPopupMenu, "N11", QKeySequence(), false);
    N11->setIcon(ToolBarImage(6));
    N21 = AddMenuItem(*EditorPopupMenu, "N21", QKeySequence(), false);
    N21->setIcon(ToolBarImage(7));
    Paste1 = AddMenuItem(*EditorPopupMenu, "Paste1", QKeySequence(), false);
    Paste1->setIcon(ToolBarImage(8));
}

void TmainForm::CreateToolBar() {
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, ToolBar);
    setContextMenuPolicy(Qt::NoContextMenu); // no menu to hide the toolbar

    ToolButton1 = AddToolButton("ToolButton1", 0, true);
    ToolButton2 = AddToolButton("ToolButton2", 1, true);
    SaveToolBtn = AddToolButton("SaveToolBtn", 2, false);
    SaveAsToolBtn = AddToolButton("SaveAsToolBtn", 3, false);
    ToolButton5 = AddToolButton("ToolButton5", 4, false);
    ToolButton6 = AddToolButton("ToolButton6", 5, false);
    ToolButton7 = AddToolSeparator("ToolButton7");
    ToolButton8 = AddToolButton("ToolButton8", 6, false);
    ToolButton9 = AddToolButton("ToolButton9", 7, false);
    ToolButton10 = AddToolButton("ToolButton10", 8, false);
    ToolButton11 = AddToolSeparator("ToolButton11");
    ToolButton12 = AddToolButton("ToolButton12", 9, false);
    ToolButton13 = AddToolButton("ToolButton13", 10, false);
    ToolButton14 = AddToolSeparator("ToolButton14");
    ToolButton15 = AddToolButton("ToolButton15", 11, false);
    ToolButton16 = AddToolButton("ToolButton16", 12, false);
    ToolButton17 = AddToolButton("ToolButton17", 13, false);
    ToolButton18 = AddToolSeparator("ToolButton18");
    TemplatesToolBtn = AddToolButton("TemplatesToolBtn", 14, true);
    TemplatesToolBtn->setCheckable(true);
}

void TmainForm::CreateClientArea() {
    auto* client = new QWidget(this);
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Label1 and PageControl share one cell; the page control, while shown, covers the label.
    auto* documents = new QWidget(client);
    auto* documentsLayout = new QGridLayout(documents);
    documentsLayout->setContentsMargins(0, 0, 0, 0);
    documentsLayout->setSpacing(0);
    Label1 = new QLabel(documents);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    documentsLayout->addWidget(Label1, 0, 0);
    PageControl = new QTabWidget(documents);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAutoFillBackground(true);
    documentsLayout->addWidget(PageControl, 0, 0);
    documentsLayout->addWidget(CreateSearchBars(*documents), 1, 0);
    // Panels below the documents (the build's messages and those to come) share a splitter the
    // user can drag; the documents keep most of the room.
    documentsSplitter_ = new QSplitter(Qt::Vertical, client);
    documentsSplitter_->setObjectName(QStringLiteral("DocumentsSplitter"));
    documentsSplitter_->addWidget(documents);
    documentsSplitter_->setCollapsible(0, false);
    layout->addWidget(documentsSplitter_, 1);

    TemplatesPanel = new QFrame(client);
    TemplatesPanel->setObjectName(QStringLiteral("TemplatesPanel"));
    TemplatesPanel->setFixedWidth(TemplatesPanelWidth);
    TemplatesPanel->setFrameShape(QFrame::StyledPanel);
    Label3 = new QLabel(TemplatesPanel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(8, 8, TemplatesControlWidth, Label3->fontMetrics().height());
    TemplatesList = new QListWidget(TemplatesPanel);
    TemplatesList->setObjectName(QStringLiteral("TemplatesList"));
    TemplatesList->setSortingEnabled(false);
    TemplatesList->setUniformItemSizes(true);
    TemplatesList->setGeometry(8, 24, TemplatesControlWidth, 0);
    TemplatesAddMacroBtn = new QPushButton(TemplatesPanel);
    TemplatesAddMacroBtn->setObjectName(QStringLiteral("TemplatesAddMacroBtn"));
    TemplatesAddMacroBtn->setGeometry(8, 0, TemplatesControlWidth, TemplatesButtonHeight);
    TemplatesPanel->installEventFilter(this);
    TemplatesPanel->hide();
    layout->addWidget(TemplatesPanel);

    setCentralWidget(client);

    OpenDialog = new TFileDialog(TFileDialog::TKind::Open, dialogs_, *this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    SaveDialog = new TFileDialog(TFileDialog::TKind::Save, dialogs_, *this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
}

void TmainForm::CreateStatusBar() {
    StatusBar = new TStatusBar(*this, {StatusPanelWidth});
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);
    toolsPanel_ = new QLabel(StatusBar);
    toolsPanel_->setObjectName(QStringLiteral("ToolsPanel"));
    toolsPanel_->setIndent(2);
    toolsPanel_->hide();
    StatusBar->addPermanentWidget(toolsPanel_);
}

void TmainForm::ConnectCommand(QAction* action, void (TmainForm::*handler)()) {
    connect(action, &QAction::triggered, this, Guarded(dialogs_, this, [this, handler] { (this->*handler)(); }));
}

void TmainForm::ConnectCommand(QToolButton* button, void (TmainForm::*handler)()) {
    connect(button, &QToolButton::clicked, this, Guarded(dialogs_, this, [this, handler] { (this->*handler)(); }));
}

void TmainForm::ConnectHandlers() {
    ConnectCommand(New1, &TmainForm::New1Click);
    ConnectCommand(ToolButton1, &TmainForm::ToolButton1Click);
    ConnectCommand(Open1, &TmainForm::Open1Click);
    ConnectCommand(ToolButton2, &TmainForm::ToolButton2Click);
    ConnectCommand(SaveToolBtn, &TmainForm::SaveToolBtnClick);
    ConnectCommand(Save1, &TmainForm::Save1Click);
    ConnectCommand(SaveAsToolBtn, &TmainForm::SaveAsToolBtnClick);
    ConnectCommand(Saveas1, &TmainForm::SaveAsToolBtnClick);
    ConnectCommand(Close1, &TmainForm::Close1Click);
    ConnectCommand(ToolButton5, &TmainForm::ToolButton5Click);
    ConnectCommand(ToolButton6, &TmainForm::ToolButton6Click);
    ConnectCommand(Exit1, &TmainForm::Exit1Click);
    ConnectCommand(Undo1, &TmainForm::Undo1Click);
    ConnectCommand(ToolButton12, &TmainForm::ToolButton12Click);
    ConnectCommand(Redo1, &TmainForm::Redo1Click);
    ConnectCommand(ToolButton13, &TmainForm::ToolButton13Click);
    ConnectCommand(Copy1, &TmainForm::Copy1Click);
    ConnectCommand(ToolButton9, &TmainForm::ToolButton9Click);
    ConnectCommand(Cut1, &TmainForm::Cut1Click);
    ConnectCommand(ToolButton8, &TmainForm::ToolButton8Click);
    ConnectCommand(Paste2, &TmainForm::Paste2Click);
    // The context menu's Cut and Copy do what the commands of the same name do; its Paste is
    // never enabled.
    ConnectCommand(N11, &TmainForm::Cut1Click);
    ConnectCommand(N21, &TmainForm::Copy1Click);
    ConnectCommand(ToolButton10, &TmainForm::ToolButton10Click);
    ConnectCommand(English1, &TmainForm::English1Click);
    ConnectCommand(N2, &TmainForm::N2Click);
    ConnectCommand(Build2, &TmainForm::Build2Click);
    ConnectCommand(Make1, &TmainForm::Make1Click);
    ConnectCommand(Run1, &TmainForm::Run1Click);
    ConnectCommand(RunInKorvel1, &TmainForm::RunInKorvel1Click);
    ConnectCommand(About1, &TmainForm::About1Click);
    // A click checks the button itself; the panel follows.
    connect(TemplatesToolBtn, &QToolButton::toggled, this, Guarded(dialogs_, this, [this] { TemplatesToolBtnToggled(); }));
    connect(TemplatesAddMacroBtn, &QPushButton::clicked, this,
            Guarded(dialogs_, this, [this] { TemplatesAddMacroBtnClick(); }));
}

} // namespace korvel
