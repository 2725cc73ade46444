#include "BuildCommands.h"

#include "BuildMessageRows.h"

#include "CodeEditor.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "ElidedLabel.h"
#include "EventGuard.h"
#include "MessagePanel.h"
#include "PluralForms.h"
#include "ProfileFile.h"
#include "ProgramOfDocument.h"
#include "RunForm.h"
#include "Translator.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace korvel {

namespace {

QString ToolName(TBuildTool tool) {
    return QString::fromLatin1(tool == TBuildTool::Assembler ? AssemblerName : LinkerName);
}

std::string WorkingFolder(const IDocumentWindow& window) {
    return QDir(QString::fromStdString(window.WorkspaceFolder())).absolutePath().toStdString();
}

} // namespace

TBuildCommands::TBuildCommands(IDocumentWindow& window) : QObject(&window.Window()), window_(window) {
    setObjectName(QStringLiteral("BuildCommands"));
    controller_ = new TBuildController(this);

    Panel = new TMessagePanel(&window.Window());
    window.AddPanelBelowDocuments(*Panel);

    QStatusBar& status = window.StatusArea();
    StatusText = new TElidedLabel(&status); // a long document name must not widen the window
    StatusText->setObjectName(QStringLiteral("BuildStatus"));
    StatusText->setIndent(2);
    Progress = new QProgressBar(&status);
    Progress->setObjectName(QStringLiteral("BuildProgress"));
    Progress->setRange(0, 0); // busy: the tools do not tell how far they are
    Progress->setMaximumWidth(80);
    Progress->setTextVisible(false);
    Progress->hide();
    StopBuildButton = new QToolButton(&status);
    StopBuildButton->setObjectName(QStringLiteral("StopBuildButton"));
    StopBuildButton->setAutoRaise(true);
    StopBuildButton->hide();
    status.addPermanentWidget(StatusText);
    status.addPermanentWidget(Progress);
    status.addPermanentWidget(StopBuildButton);

    const auto addAction = [&](const char* name, const QKeySequence& key, void (TBuildCommands::*handler)()) {
        QWidget& owner = window.Window();
        auto* action = new QAction(&owner);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        owner.addAction(action);
        connect(action, &QAction::triggered, this, Guarded(window.Dialogs(), &owner, [this, handler] { (this->*handler)(); }));
        return action;
    };
    NextMessage1 = addAction("NextMessage1", QKeySequence(Qt::Key_F8), &TBuildCommands::NextMessage);
    PreviousMessage1 = addAction("PreviousMessage1", QKeySequence(Qt::SHIFT | Qt::Key_F8), &TBuildCommands::PreviousMessage);

    connect(StopBuildButton, &QToolButton::clicked, this, [this] { Stop(); });
    connect(Panel, &TMessagePanel::MessageActivated, this, [this](const QString& path, int line) {
        RunGuarded(window_.Dialogs(), &window_.Window(), [&] {
            if (TEditorPage* page = window_.ShowFileLine(path, line)) page->Editor->setFocus();
        });
    });
    connect(controller_, &TBuildController::StepChanged, this, [this](TBuildController::TStep step) { ShowStep(step); });
    connect(controller_, &TBuildController::BuildFinished, this,
            [this](std::shared_ptr<const TFinishedBuild> build, const QString& document, const QString& error) {
                RunGuarded(window_.Dialogs(), &window_.Window(), [&] { BuildFinished(std::move(build), document, error); });
            });
    connect(controller_, &TBuildController::RunStarted, this, [this] {
        if (runForm_ != nullptr && runForm_->isVisible()) runForm_->accept();
    });
    connect(controller_, &TBuildController::RunFailed, this, [this](const QString& error) {
        const QString text = Text("RUN_NOT_STARTED").arg(error);
        if (runForm_ != nullptr) runForm_->Label4->setText(text);
        SetStatus([text] { return text; });
    });
}

void TBuildCommands::FollowLanguage(TTranslator& translator) {
    connect(&translator, &TTranslator::AfterTranslated, this, [this] { Retranslate(); });
    Retranslate();
}

QString TBuildCommands::Text(const char* key) const { return window_.Texts().LookupString(key); }

QString TBuildCommands::Counts(int errors, int warnings) const {
    const std::string& language = window_.Texts().Language();
    return window_.Texts().LookupString(PluralKey("BUILD_ERRORS", language, errors)).arg(errors) + QStringLiteral(", ") +
           window_.Texts().LookupString(PluralKey("BUILD_WARNINGS", language, warnings)).arg(warnings);
}

TBuildSettings TBuildCommands::Settings() const {
    const TProfileFile* settings = window_.Settings();
    return settings != nullptr ? ReadBuildSettings(*settings) : TBuildSettings();
}

TToolChain TBuildCommands::Tools() const { return FindToolChain(WorkingFolder(window_), Settings().ToolsFolder); }

TToolChain TBuildCommands::ToolsToBuild() const {
    TToolChain tools = Tools();
    if (!tools.CanBuild()) {
        throw std::runtime_error(Text("BUILD_NO_TOOLS").arg(QString::fromStdString(tools.Folder)).toStdString());
    }
    return tools;
}

std::string TBuildCommands::Emulator() const {
    const char* path = std::getenv("PATH");
    std::optional<std::string> emulator = FindEmulator(Settings().Emulator, path ? path : "", WorkingFolder(window_));
    if (!emulator) throw std::runtime_error(Text("BUILD_NO_EMULATOR").toStdString());
    return *emulator;
}

QString TBuildCommands::DocumentPathOf(const TEditorPage& page) const {
    const QString& path = page.FileName.isEmpty() ? page.LoadedFrom() : page.FileName;
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString TBuildCommands::LastProgram(const QString& documentPath) const {
    const auto found = programs_.find(documentPath);
    return found == programs_.end() ? QString() : found->second;
}

std::optional<QString> TBuildCommands::SaveForBuild(TEditorPage& page) {
    const QString path = DocumentPathOf(page);
    if (path.isEmpty()) {
        if (!window_.SaveActivePageAs()) return std::nullopt; // the active page is this one
        return DocumentPathOf(page);
    }
    if (page.Modified) {
        page.SaveToFile(path);
        window_.PageWritten();
        page.Modified = false;
    }
    return path;
}

QString TBuildCommands::ExpectedProgram(const TEditorPage& page, const QString& documentPath) const {
    return QString::fromStdString(ProgramPathOf(documentPath.toStdString(), page.Editor->Lines().Text()));
}

bool TBuildCommands::NeedsBuild(const TEditorPage& page, const QString& documentPath, const QString& program) const {
    return korvel::NeedsBuild(page.Modified, documentPath.toStdString(), program.toStdString()) != TBuildNeed::UpToDate;
}

// --- Build and Make ------------------------------------------------------------------------------

void TBuildCommands::Build(bool clean) {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    if (controller_->Busy()) {
        SetStatus([this] { return Text("BUILD_BUSY"); });
        window_.Dialogs().Beep();
        return;
    }
    const TToolChain tools = ToolsToBuild();
    const std::string emulator = Emulator(); // before the document is saved: nothing changes without one
    const std::optional<QString> path = SaveForBuild(*page);
    if (!path) return;
    StartBuild(*path, clean, tools, emulator);
}

void TBuildCommands::BuildForDebug(std::function<void(const QString& document, const QString& program)> ready) {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    if (controller_->Busy()) {
        SetStatus([this] { return Text("BUILD_BUSY"); });
        window_.Dialogs().Beep();
        return;
    }
    const std::optional<QString> path = SaveForBuild(*page);
    if (!path) return;
    const QString program = ExpectedProgram(*page, *path);
    if (korvel::NeedsDebugBuild(false, path->toStdString(), program.toStdString()) == TBuildNeed::UpToDate) {
        ready(*path, program);
        return;
    }
    StartBuild(*path, false, ToolsToBuild(), Emulator(), true);
    pendingDebug_ = std::move(ready);
}

void TBuildCommands::StartBuild(const QString& documentPath, bool clean, const TToolChain& tools,
                                const std::string& emulator, bool listingAndMap) {
    TBuildRequest request;
    request.DocumentPath = documentPath.toStdString();
    request.Tools = tools;
    request.Clean = clean;
    request.ListingAndMap = listingAndMap;
    try {
        controller_->StartBuild(request, emulator, std::chrono::seconds(Settings().TimeLimitSeconds));
    } catch (const TProductRefusal& refusal) {
        throw std::runtime_error(RefusalText(refusal).toStdString());
    }
    outcome_.reset();
    output_.clear();
    outcomeDocument_ = documentPath;
    outcomeError_.clear();
    Retranslate();
    ShowPanel();
}

QString TBuildCommands::RefusalText(const TProductRefusal& refusal) const {
    const QString product = QFileInfo(QString::fromStdString(refusal.Product())).fileName();
    switch (refusal.Reason()) {
    case TProductRefusal::TReason::IsTheDocument: return Text("BUILD_PRODUCT_IS_DOCUMENT").arg(product);
    case TProductRefusal::TReason::IsAnIncludedFile: return Text("BUILD_PRODUCT_IS_INCLUDED").arg(product);
    case TProductRefusal::TReason::NotAFile: return Text("BUILD_PRODUCT_NOT_A_FILE").arg(product);
    }
    return QString::fromStdString(refusal.what());
}

void TBuildCommands::Stop() { controller_->Stop(); }

void TBuildCommands::ShowStep(TBuildController::TStep step) {
    const bool busy = step != TBuildController::TStep::Idle;
    Progress->setVisible(busy);
    StopBuildButton->setVisible(busy);
    if (!busy) return;
    const char* key = step == TBuildController::TStep::Assembling ? "BUILD_ASSEMBLING"
                      : step == TBuildController::TStep::Linking  ? "BUILD_LINKING"
                                                                  : "BUILD_STARTING";
    const QString name = QFileInfo(controller_->DocumentPath()).fileName();
    SetStatus([this, key, name] { return Text(key).arg(name); });
}

void TBuildCommands::BuildFinished(std::shared_ptr<const TFinishedBuild> build, const QString& documentPath,
                                   const QString& error) {
    outcome_ = std::shared_ptr<const TBuildOutcome>(build, &build->Outcome);
    output_ = build->Output;
    outcomeDocument_ = documentPath;
    outcomeError_ = error;
    const QString program = QString::fromStdString(outcome_->ProgramPath);
    const bool succeeded = outcome_->Status == TBuildStatus::Succeeded && error.isEmpty();
    if (succeeded) programs_[documentPath] = program;
    ShowOutcome();
    ShowPanel();

    std::optional<TPendingRun> run = std::move(pendingRun_);
    pendingRun_.reset();
    const auto debug = std::move(pendingDebug_);
    pendingDebug_ = nullptr;
    if (debug && succeeded) debug(documentPath, program);
    if (run && succeeded) {
        StartRun(documentPath, program, *run);
    } else if (run && runForm_ != nullptr) {
        runForm_->Label4->setText(StatusText->text());
    }
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

// --- Messages ------------------------------------------------------------------------------------

QString TBuildCommands::NoteText(const TBuildNote& note) const {
    const QString tool = ToolName(note.Tool);
    switch (note.Kind) {
    case TBuildNoteKind::NoFile: return Text("BUILD_NO_FILE").arg(tool, QString::fromStdString(note.File));
    case TBuildNoteKind::ExitCode: return Text("BUILD_EXIT_CODE").arg(tool).arg(note.Number);
    case TBuildNoteKind::NotFinished: return Text("BUILD_NOT_FINISHED").arg(tool);
    case TBuildNoteKind::TimedOut: return Text("BUILD_TIMED_OUT").arg(tool).arg(note.Number);
    case TBuildNoteKind::ProductsNotWritten: return Text("BUILD_PRODUCTS_NOT_WRITTEN").arg(QString::fromStdString(note.File));
    }
    return QString();
}

void TBuildCommands::ShowOutcome() {
    if (!outcome_) return;
    TBuildReport report = ReportBuild(*outcome_, Settings().TimeLimitSeconds);
    std::map<size_t, QString> notes;
    for (size_t index = 0; index < report.Rows.size(); ++index) {
        if (report.Rows[index].IsNote()) notes[index] = NoteText(report.Rows[index].Note);
    }
    if (!outcomeError_.isEmpty()) { // what went wrong outside the tools
        TReportRow row;
        row.Kind = TMessageKind::Error;
        notes[report.Rows.size()] = outcomeError_;
        report.Rows.push_back(row);
        ++report.Errors;
    }
    const int errors = report.Errors;
    const int warnings = report.Warnings;
    const TBuildVerdict verdict = outcomeError_.isEmpty() ? report.Verdict : TBuildVerdict::Failed;
    const bool stopped = verdict == TBuildVerdict::Stopped;
    const bool anyRows = !report.Rows.empty();
    const TMessageKindTexts kinds{Text("MESSAGE_ERROR"), Text("MESSAGE_WARNING"), Text("MESSAGE_FATAL")};
    auto rows = std::make_shared<TBuildMessageRows>(outcome_, std::move(report), kinds, std::move(notes));
    const QString summary = stopped ? Text("BUILD_STOPPED") : Counts(errors, warnings);
    Panel->Show(std::move(rows), summary, [output = output_] { return output; });
    NextMessage1->setEnabled(anyRows);
    PreviousMessage1->setEnabled(anyRows);

    if (verdict == TBuildVerdict::Succeeded) {
        const QString program = QFileInfo(QString::fromStdString(outcome_->ProgramPath)).fileName();
        SetStatus([this, program] { return Text("BUILD_SUCCEEDED").arg(program); });
    } else if (stopped) {
        SetStatus([this] { return Text("BUILD_STOPPED"); });
    } else {
        SetStatus([this, errors, warnings] { return Text("BUILD_FAILED").arg(Counts(errors, warnings)); });
    }
}

void TBuildCommands::ShowPanel() {
    if (!Panel->isHidden()) return;
    // The panel takes a third of the height the first time it shows; later the user's split stays.
    if (auto* splitter = qobject_cast<QSplitter*>(Panel->parentWidget()); splitter != nullptr && !panelSized_) {
        const int total = splitter->height();
        splitter->setSizes({total - total / 3, total / 3});
        panelSized_ = true;
    }
    Panel->show();
}

void TBuildCommands::NextMessage() {
    if (!Panel->NextMessage()) window_.Dialogs().Beep();
}

void TBuildCommands::PreviousMessage() {
    if (!Panel->PreviousMessage()) window_.Dialogs().Beep();
}

void TBuildCommands::SetStatus(std::function<QString()> text) {
    status_ = std::move(text);
    StatusText->setText(status_ ? status_() : QString());
}

void TBuildCommands::Retranslate() {
    Panel->SetColumns({Text("MESSAGE_COLUMN_KIND"), Text("MESSAGE_COLUMN_FILE"), Text("MESSAGE_COLUMN_LINE"),
                       Text("MESSAGE_COLUMN_TEXT")});
    NextMessage1->setText(Panel->NextMessageButton->text());
    PreviousMessage1->setText(Panel->PreviousMessageButton->text());
    if (outcome_) {
        ShowOutcome();
    } else if (controller_->Busy()) {
        const QString name = QFileInfo(controller_->DocumentPath()).fileName();
        Panel->Show(nullptr, Text("BUILD_STARTING").arg(name), nullptr);
    }
    SetStatus(status_);
}

} // namespace korvel
