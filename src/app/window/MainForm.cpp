#include "MainForm.h"

#include "BuildCommands.h"
#include "Catalogues.h"
#include "CommandStates.h"
#include "ConsoleCommands.h"
#include "EventGuard.h"
#include "LanguageHelp.h"
#include "LanguageCommands.h"
#include "ListingCommands.h"
#include "ProfileFile.h"
#include "QtText.h"
#include "RunForm.h"
#include "StatusBar.h"
#include "TemplatesManager.h"
#include "ToolBarImages.h"
#include "Translator.h"
#include "ViewCommands.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <string_view>
#include <vector>

namespace korvel {

namespace {

constexpr QSize InitialSize(630, 492);
constexpr int TemplatesListBottomMargin = 70;
constexpr int TemplatesButtonBottomMargin = 12;

} // namespace

TmainForm::TmainForm(IPlatformDialogs& dialogs, TDataFiles dataFiles)
    : dialogs_(dialogs), dataFiles_(std::move(dataFiles)), splashTexts_(SplashFormCatalogue()) {
    setObjectName(QStringLiteral("mainForm"));
    setWindowIcon(ProgramIcon());
    CreateMenus();
    CreateToolBar();
    CreateClientArea();
    CreateStatusBar();
    CreateBuildComponents();
    ConnectHandlers();
    CreateDesktopParts();
    ViewCommands = new TViewCommands(*this);
    CreateDebugCommands();
    LanguageHelp = new TLanguageHelp(*this);
    new TListingCommands(*this);  // a child of the window

    resize(InitialSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, InitialSize, screen->availableGeometry()));
    }

    commandStates_ = std::make_unique<TCommandStates>(*this);
    Translator = new TTranslator(*this, MainFormCatalogue(), true);
    connect(Translator, &TTranslator::AfterTranslated, this,
            Guarded(dialogs_, this, [this] { TranslatorAfterTranslated(); }));
    BuildCommands->FollowLanguage(*Translator);
    LanguageHelp->FollowLanguage();
    ConsoleCommands->FollowLanguage(*Translator);
    LanguageCommands->FollowLanguage();
    ConnectSearchCommands();
    RunGuarded(dialogs_, this, [this] { FormCreate(); });
}

TmainForm::~TmainForm() {
    // The pages go first, while the rules they report to are still there.
    while (QWidget* page = PageControl->widget(0)) delete page;
}

void TmainForm::FormCreate() {
    SettingsFile = std::make_unique<TProfileFile>(dataFiles_.File("Settings.ini"));
    Translator->SetLanguage(SettingsFile->ReadString("Main", "Language", EnglishLanguage));
    const bool templatesEnabled = SettingsFile->ReadBool("Main", "EnableTemplates", false);
    ShowTemplatesCommand(templatesEnabled);
    if (templatesEnabled) ReloadTemplates();
    UpdatePageCommands();
}

void TmainForm::ShowTemplatesCommand(bool shown) {
    TemplatesToolBtn->setEnabled(shown);
    ToolBarActionOf(TemplatesToolBtn)->setVisible(shown);
    ToolButton18->setVisible(shown);
}

void TmainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RunGuarded(dialogs_, this, [this] { FormResize(); });
}

bool TmainForm::eventFilter(QObject* watched, QEvent* event) {
    // The panel is laid out after the window; keep the rule also when the panel alone changes
    // (it gets its height when it is first shown).
    if (watched == TemplatesPanel && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TmainForm::FormResize() {
    const int panelHeight = TemplatesPanel->height();
    TemplatesList->resize(TemplatesList->width(), std::max(0, panelHeight - TemplatesListBottomMargin));
    TemplatesAddMacroBtn->move(TemplatesAddMacroBtn->x(),
                               panelHeight - TemplatesAddMacroBtn->height() - TemplatesButtonBottomMargin);
}

void TmainForm::TranslatorAfterTranslated() {
    dialogs_.Beep();
    standardTexts_.Follow(Translator->Language());
    UpdateAssemblerMissingText();
}

void TmainForm::SetAssemblerMissing(bool missing) {
    assemblerMissing_ = missing;
    UpdateAssemblerMissingText();
}

void TmainForm::UpdateAssemblerMissingText() {
    const QString text = assemblerMissing_
        ? TextFromBytes(splashTexts_.LookupString("NOTASM_STR", splashTexts_.RequireLanguage(Translator->Language())))
        : QString();
    toolsPanel_->setText(text);
    toolsPanel_->setVisible(!text.isEmpty());
}

void TmainForm::UpdatePageCommands() { commandStates_->ApplyPageCountRule(PageControl->count()); }

void TmainForm::ReloadTemplates() {
    TemplatesManager.reset();
    TemplatesManager = std::make_unique<TTemplatesManager>();
    try {
        TemplatesManager->LoadTemplates(Translator->Language(), dataFiles_.Folder("Templates"));
    } catch (...) {
        FillTemplatesList(); // what was read before the error stays listed
        throw;
    }
    FillTemplatesList();
}

void TmainForm::FillTemplatesList() {
    std::vector<std::string> descriptions;
    TemplatesManager->FillList(descriptions);
    TemplatesList->clear();
    for (const std::string& description : descriptions) TemplatesList->addItem(TextFromBytes(description));
    TemplatesList->setCurrentRow(-1);
    TemplatesList->clearSelection();
}

int TmainForm::SelectedTemplateIndex() const {
    const QList<QListWidgetItem*> selected = TemplatesList->selectedItems();
    return selected.isEmpty() ? -1 : TemplatesList->row(selected.front());
}

void TmainForm::Exit1Click() { close(); }

void TmainForm::English1Click() {
    Translator->SetLanguage(EnglishLanguage);
    ReloadTemplates();
}

void TmainForm::N2Click() {
    Translator->SetLanguage(RussianLanguage);
    ReloadTemplates();
}

void TmainForm::Run1Click() {
    if (!runForm_) return;
    BuildCommands->PrepareRunForm();
    runForm_->exec();
}

void TmainForm::About1Click() { dialogs_.ShowMessage(this, Translator->LookupString("ABOUT_STR")); }

void TmainForm::TemplatesToolBtnClick() { TemplatesToolBtn->toggle(); }

void TmainForm::TemplatesToolBtnToggled() { TemplatesPanel->setVisible(TemplatesToolBtn->isChecked()); }

} // namespace korvel
