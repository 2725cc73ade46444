// The main window's side of the build, in the order the user meets it: Build and Make save the
// active document and build it in the background, with progress and a Stop button in the status
// bar; the message panel below the editor lists what the tools said and leads to the lines;
// the Run dialog's Run builds first when the program is missing or older than the document, then
// starts it (or the debugger on it) in an emulator window, or asks for it to run in Korvel's own
// console (RunInKorvelRequested) when the dialog says so or Run in Korvel is chosen.
//
// Errors of the commands (no emulator, no tools, a document that cannot be saved) are thrown to
// the caller's event guard. Owned by the main window, of which it sees only IDocumentWindow.
#pragma once

#include "BuildController.h"
#include "BuildReport.h"
#include "BuildSettings.h"
#include "ToolChain.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QProgressBar;
class QToolButton;

namespace korvel {

class TEditorPage;
class TTranslator;
class TMessagePanel;
class IDocumentWindow;
class TrunForm;
struct TMessageRow;

class TBuildCommands : public QObject {
    Q_OBJECT

public:
    // Places the message panel below the editor and the build's widgets in the status bar.
    explicit TBuildCommands(IDocumentWindow& window);
    // Texts made in code follow the window's language from then on.
    void FollowLanguage(TTranslator& translator);

    // Build (clean = false) and Make (clean = true) of the active document. A second one while
    // a build runs is refused with a note in the status bar.
    void Build(bool clean);
    // Debug in Korvel: saves the active document, builds it with a listing and a map when they or
    // the program are missing or older than it, then calls `ready` with the document and its
    // program (at once when nothing needed building; never when the build failed).
    void BuildForDebug(std::function<void(const QString& document, const QString& program)> ready);
    void Stop();
    void NextMessage();
    void PreviousMessage();

    // The Run dialog: its Path box and note before it is shown, and its Run button.
    void AttachRunForm(TrunForm& runForm);
    void PrepareRunForm();
    void RunFromDialog();
    // Build > Run in Korvel: as the dialog's Run with its Parameters and the console chosen, its
    // notes in the status bar.
    void RunInKorvel();

    TBuildController& Controller() const { return *controller_; }
    // The program the last build made for a document, empty when none did.
    QString LastProgram(const QString& documentPath) const;

    TMessagePanel* Panel = nullptr;
    QLabel* StatusText = nullptr;
    QProgressBar* Progress = nullptr;
    QToolButton* StopBuildButton = nullptr;
    QAction* NextMessage1 = nullptr;
    QAction* PreviousMessage1 = nullptr;

signals:
    // A run in Korvel's console was asked for: one running there stops now, not after a build.
    void RunInKorvelAsked();
    // The program is built and its parameters checked: run it in Korvel's console.
    void RunInKorvelRequested(const QString& programPath, const QString& parameters);

private:
    struct TPendingRun {
        QString Parameters;
        bool Debug = false;
        bool InKorvel = false; // in Korvel's console, not an emulator window
    };

    QString Text(const char* key) const;
    QString Counts(int errors, int warnings) const;
    TBuildSettings Settings() const;
    TToolChain Tools() const;
    // The tools, with the assembler and the linker; throws when one of them is missing.
    TToolChain ToolsToBuild() const;
    std::string Emulator() const;
    // The active page's file, saved; nullopt when the user cancels the Save as dialog.
    std::optional<QString> SaveForBuild(TEditorPage& page);
    QString DocumentPathOf(const TEditorPage& page) const;
    QString ExpectedProgram(const TEditorPage& page, const QString& documentPath) const;
    bool NeedsBuild(const TEditorPage& page, const QString& documentPath, const QString& program) const;
    void StartBuild(const QString& documentPath, bool clean, const TToolChain& tools, const std::string& emulator,
                    bool listingAndMap = false);
    // What to say when `run` asks for the debugger and it is not there; empty when all is well.
    QString MissingDebugger(const TPendingRun& run) const;
    // Run and Run in Korvel: checks, saves, builds when needed, then starts; what stands in the
    // way is told in the dialog's note, or else in the status bar.
    void Run(const TPendingRun& run, bool fromDialog);
    void StartRun(const QString& documentPath, const QString& program, const TPendingRun& run);

    void ShowPanel();
    void ShowStep(TBuildController::TStep step);
    void BuildFinished(std::shared_ptr<const TFinishedBuild> build, const QString& documentPath, const QString& error);
    // The last outcome as rows, summary and status text in the current language.
    void ShowOutcome();
    QString NoteText(const TBuildNote& note) const;
    QString RefusalText(const TProductRefusal& refusal) const;
    void SetStatus(std::function<QString()> text);
    void Retranslate();

    IDocumentWindow& window_;
    TrunForm* runForm_ = nullptr;
    TBuildController* controller_ = nullptr;
    std::shared_ptr<const TBuildOutcome> outcome_; // shared with the panel's rows
    QString output_;                               // the tools' output, readable
    QString outcomeDocument_;
    QString outcomeError_;
    std::function<QString()> status_;
    std::map<QString, QString> programs_;
    std::optional<TPendingRun> pendingRun_;
    std::function<void(const QString&, const QString&)> pendingDebug_;
    bool panelSized_ = false;
};

} // namespace korvel
