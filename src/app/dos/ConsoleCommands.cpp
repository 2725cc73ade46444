/*
 * Runs DOS programs in the console panel for the build commands. Start encodes the parameters,
 * reads the time limit, creates a TConsoleRun and wires its screen, beep, waiting and finish
 * signals to the panel and status line. StopNow detaches the screen and destroys the run, which
 * waits for its thread. Finished keeps the ended run, so its outcome can still be described. The
 * status is kept as a function, not a string, so FollowLanguage can re-evaluate it after the
 * language changes. panelGone_ marks a destroyed panel, which SetStatus and the destructor then
 * leave alone.
 */
#include "ConsoleCommands.h"

#include "BuildCommands.h"
#include "BuildSettings.h"
#include "CodeEditor.h"
#include "ConsolePanel.h"
#include "ConsoleRun.h"
#include "ConsoleScreen.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "ProfileFile.h"
#include "TextCodec.h"
#include "Translator.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace korvel {

TConsoleCommands::TConsoleCommands(IDocumentWindow& window, TBuildCommands& build)
    : QObject(&window.Window()), window_(window) {
    setObjectName(QStringLiteral("ConsoleCommands"));
    Panel = new TConsolePanel(&window.Window());
    window.AddPanelBelowDocuments(*Panel);
    connect(Panel, &QObject::destroyed, this, [this] {
        panelGone_ = true;
        // Resetting the run also makes Running false, so StopNow no longer reaches the destroyed
        // panel.
        run_.reset();
    });

    QWidget* owner = &window.Window();
    // A run being asked for stops the running program at once.
    connect(&build, &TBuildCommands::RunInKorvelAsked, this, [this] { StopNow(); });
    connect(&build, &TBuildCommands::RunInKorvelRequested, this, [this, owner](const QString& program, const QString& parameters) {
        // Exceptions from Start, such as a parameter character code page 866 lacks, go to
        // RunGuarded with the window's dialogs instead of escaping the slot.
        RunGuarded(window_.Dialogs(), owner, [&] { Start(program, parameters); });
    });
    connect(Panel->StopProgramButton, &QToolButton::clicked, this, [this] { Stop(); });
    connect(Panel->CloseConsoleButton, &QToolButton::clicked, this, [this] { ClosePanel(); });
    connect(Panel->Screen, &TConsoleScreen::StopRequested, this, [this] { Stop(); });
    connect(Panel->Screen, &TConsoleScreen::LeaveRequested, this, [this] { FocusDocument(); });
    connect(Panel->Screen, &TConsoleScreen::KeyRefused, this, [this] { window_.Dialogs().Beep(); });
    // Closing the window stops the program, also when the window object lives on.
    owner->installEventFilter(this);
}

TConsoleCommands::~TConsoleCommands() {
    if (!panelGone_) Panel->Screen->Attach(nullptr);
    run_.reset(); // waits for the run's thread
}

void TConsoleCommands::FollowLanguage(TTranslator& translator) {
    connect(&translator, &TTranslator::AfterTranslated, this, [this] { SetStatus(status_); });
}

QString TConsoleCommands::Text(const char* key) const { return window_.Texts().LookupString(key); }

bool TConsoleCommands::Running() const { return run_ && !run_->IsFinished(); }

void TConsoleCommands::Start(const QString& programPath, const QString& parameters) {
    StopNow();
    TProgramLaunch launch;
    launch.ProgramPath = programPath.toStdString();
    try {
        // Parameters must encode exactly in code page 866; the offending character is named in the
        // RUN_BAD_CHARACTER text.
        launch.Parameters = EncodeExactly(TTextEncoding::Cp866, parameters.toStdU32String());
    } catch (const TUnencodableCharacterError& error) {
        const char32_t character = error.Character();
        throw std::runtime_error(Text("RUN_BAD_CHARACTER").arg(QString::fromUcs4(&character, 1)).toStdString());
    }
    const TProfileFile* settings = window_.Settings();
    // Without a settings file, a default TBuildSettings supplies the time limit.
    const TBuildSettings build = settings != nullptr ? ReadBuildSettings(*settings) : TBuildSettings();
    launch.Limits.TimeLimit = std::chrono::seconds(build.TimeLimitSeconds);

    programName_ = QFileInfo(programPath).fileName();
    // Clears the console to an empty screen before the new run draws.
    Panel->Screen->ShowScreen(TScreenSnapshot());
    run_ = std::make_unique<TConsoleRun>(std::move(launch));
    TConsoleRun& run = *run_;
    connect(&run.Console(), &TQueuedConsole::ScreenPublished, Panel->Screen, &TConsoleScreen::Refresh);
    connect(&run.Console(), &TQueuedConsole::BeepRequested, this, [this] { window_.Dialogs().Beep(); });
    connect(&run, &TConsoleRun::WaitingChanged, this, [this](bool waiting) {
        const QString name = programName_;
        // The program name is captured by value, so the text keeps this run's name.
        SetStatus([this, name, waiting] { return Text(waiting ? "CONSOLE_WAITING" : "CONSOLE_RUNNING").arg(name); });
    });
    connect(&run, &TConsoleRun::Finished, this, [this] { Finished(); });
    Panel->Screen->Attach(&run.Machine());
    Panel->SetRunning(true);
    const QString name = programName_;
    SetStatus([this, name] { return Text("CONSOLE_RUNNING").arg(name); });
    ShowPanel();
    Panel->Screen->setFocus(Qt::OtherFocusReason);
}

void TConsoleCommands::Stop() {
    if (Running()) run_->Stop();
}

void TConsoleCommands::StopNow() {
    if (!Running()) return;
    Panel->Screen->Attach(nullptr);
    // The machine sees the request within milliseconds; the run's end waits for its thread.
    run_.reset();
    Panel->SetRunning(false);
    const QString name = programName_;
    SetStatus([this, name] { return Text("CONSOLE_STOPPED").arg(name); });
}

void TConsoleCommands::ClosePanel() {
    StopNow();
    Panel->hide();
    FocusDocument();
}

void TConsoleCommands::Finished() {
    // A last refresh shows the final screen before the screen lets go of the machine.
    Panel->Screen->Refresh();
    Panel->Screen->Attach(nullptr);
    Panel->SetRunning(false);
    SetStatus([this] { return OutcomeText(); });
    emit RunEnded();
}

QString TConsoleCommands::OutcomeText() const {
    // Before any run there is no outcome. A load error wins over a failure, and only a run with
    // neither is described by its ending.
    if (!run_) return QString();
    const TTextLookup lookup = [this](std::string_view key) {
        return window_.Texts().LookupString(key).toStdString();
    };
    QString outcome;
    if (run_->LoadError()) {
        outcome = QString::fromStdString(DescribeLoadError(*run_->LoadError(), lookup));
    } else if (run_->Failure()) {
        outcome = Text("CONSOLE_FAILED").arg(QString::fromStdString(*run_->Failure()));
    } else {
        outcome = QString::fromStdString(DescribeEnding(run_->Ending(), lookup));
    }
    return Text("CONSOLE_OUTCOME").arg(programName_, outcome);
}

void TConsoleCommands::ShowPanel() {
    if (!Panel->isHidden()) return;
    // The first time, the panel takes the room for the whole screen, up to half the height;
    // later the user's split stays.
    if (auto* splitter = qobject_cast<QSplitter*>(Panel->parentWidget()); splitter != nullptr && !panelSized_) {
        Panel->show();
        QList<int> sizes = splitter->sizes();
        const int index = splitter->indexOf(Panel);
        int total = 0;
        for (const int size : sizes) total += size;
        // The room comes from the first pane only, never below zero: with sizes 600 and 0 and a
        // full height of 420, wanted is min(420, 300) = 300, so the first pane gets 600 + 0 - 300
        // = 300 and the panel 300.
        const int wanted = std::min(Panel->FullHeight(), total / 2);
        sizes[0] = std::max(0, sizes[0] + sizes[index] - wanted);
        sizes[index] = wanted;
        splitter->setSizes(sizes);
        panelSized_ = true;
    }
    Panel->show();
}

void TConsoleCommands::FocusDocument() {
    if (TEditorPage* page = window_.ActivePage()) page->Editor->setFocus(Qt::OtherFocusReason);
}

void TConsoleCommands::SetStatus(std::function<QString()> status) {
    status_ = std::move(status);
    // The function is stored even when the panel is gone; an empty function shows an empty line.
    if (!panelGone_) Panel->SetStatus(status_ ? status_() : QString());
}

bool TConsoleCommands::eventFilter(QObject* watched, QEvent* event) {
    // A hide the window system causes (minimising) keeps the program; closing the window does not.
    if (watched == &window_.Window() && event->type() == QEvent::Hide && !event->spontaneous()) StopNow();
    // The event always goes on to the window; the filter only watches.
    return QObject::eventFilter(watched, event);
}

} // namespace korvel
