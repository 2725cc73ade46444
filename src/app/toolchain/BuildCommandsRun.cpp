// The Run dialog's side of the build: the Path box and its note, and Run, which builds first when
// the program is missing or older than its document, then starts it in an emulator window or asks
// for it in Korvel's console; Run in Korvel does the same without the dialog.
#include "BuildCommands.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "DocumentWindow.h"
#include "RunForm.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace korvel {

void TBuildCommands::AttachRunForm(TrunForm& runForm) {
    runForm_ = &runForm;
    connect(&runForm, &TrunForm::RunRequested, this, [this] { RunGuarded(window_.Dialogs(), runForm_, [this] { RunFromDialog(); }); });
}

void TBuildCommands::PrepareRunForm() {
    if (runForm_ == nullptr) return;
    runForm_->Label4->clear();
    runForm_->Edit1->clear();
    const TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    const QString document = DocumentPathOf(*page);
    if (document.isEmpty()) {
        runForm_->Label4->setText(Text("RUN_BUILDS_FIRST"));
        return;
    }
    const QString expected = ExpectedProgram(*page, document);
    const QString last = LastProgram(document);
    runForm_->Edit1->setText(QDir::toNativeSeparators(last.isEmpty() ? expected : last));
    if (NeedsBuild(*page, document, expected)) runForm_->Label4->setText(Text("RUN_BUILDS_FIRST"));
}

void TBuildCommands::RunFromDialog() {
    if (runForm_ == nullptr) return;
    TPendingRun run;
    run.Parameters = runForm_->Edit2->text();
    run.Debug = runForm_->DebugCheckBox->isEnabled() && runForm_->DebugCheckBox->isChecked();
    run.InKorvel = runForm_->RunInKorvelRadio->isChecked();
    Run(run, true);
}

void TBuildCommands::RunInKorvel() {
    TPendingRun run;
    if (runForm_ != nullptr) run.Parameters = runForm_->Edit2->text();
    run.InKorvel = true;
    Run(run, false);
}

void TBuildCommands::Run(const TPendingRun& run, bool fromDialog) {
    const auto note = [&](const QString& text) {
        if (fromDialog) {
            runForm_->Label4->setText(text);
        } else {
            SetStatus([text] { return text; });
        }
    };
    if (run.InKorvel) emit RunInKorvelAsked();
    if (controller_->Busy()) {
        note(Text("BUILD_BUSY"));
        window_.Dialogs().Beep();
        return;
    }
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) {
        note(Text("RUN_NO_DOCUMENT"));
        return;
    }
    // TD.EXE runs in the emulator only.
    if (run.InKorvel && run.Debug) {
        note(Text("RUN_DEBUG_IN_EMULATOR"));
        return;
    }
    // The debugger found at start may have gone since.
    if (const QString missing = MissingDebugger(run); !missing.isEmpty()) {
        note(missing);
        return;
    }

    // The parameters are checked before anything is saved or built.
    const QString document = DocumentPathOf(*page);
    TRunRequest check;
    check.ProgramPath = ExpectedProgram(*page, document.isEmpty() ? page->DisplayName() : document).toStdString();
    check.Parameters = run.Parameters.toStdString();
    check.Debug = run.Debug;
    const TParametersCheck parameters = TRunJob(check).Check();
    switch (parameters.Problem) {
    case TParametersCheck::TProblem::None: break;
    case TParametersCheck::TProblem::Character:
        note(Text("RUN_BAD_CHARACTER").arg(QString::fromUcs4(&parameters.Character, 1)));
        return;
    case TParametersCheck::TProblem::TooLong:
        note(Text("RUN_TOO_LONG").arg(parameters.MaximumLength));
        return;
    }

    // The emulator is found before the document is saved: nothing changes without one. A run in
    // Korvel needs it only for a build.
    const bool mayBuild = document.isEmpty() || NeedsBuild(*page, document, ExpectedProgram(*page, document));
    const std::string emulator = run.InKorvel && !mayBuild ? std::string() : Emulator();
    const std::optional<QString> path = SaveForBuild(*page);
    if (!path) return;
    const QString program = ExpectedProgram(*page, *path);
    if (runForm_ != nullptr) runForm_->Edit1->setText(QDir::toNativeSeparators(program));
    if (NeedsBuild(*page, *path, program)) {
        StartBuild(*path, false, ToolsToBuild(), emulator.empty() ? Emulator() : emulator);
        pendingRun_ = run;
        if (fromDialog) note(StatusText->text()); // the status bar shows it already
        return;
    }
    StartRun(*path, program, run);
}

QString TBuildCommands::MissingDebugger(const TPendingRun& run) const {
    if (!run.Debug) return QString();
    const TToolChain tools = Tools();
    return tools.Debugger ? QString() : Text("RUN_NO_DEBUGGER").arg(QString::fromStdString(tools.Folder));
}

void TBuildCommands::StartRun(const QString& documentPath, const QString& program, const TPendingRun& run) {
    if (run.InKorvel) {
        if (runForm_ != nullptr) {
            runForm_->Label4->clear();
            if (runForm_->isVisible()) runForm_->accept();
        }
        emit RunInKorvelRequested(program, run.Parameters);
        return;
    }
    // Again after a build: the debugger may have gone while it ran.
    if (const QString missing = MissingDebugger(run); !missing.isEmpty()) {
        if (runForm_ != nullptr) runForm_->Label4->setText(missing);
        SetStatus([missing] { return missing; });
        return;
    }
    TRunRequest request;
    request.ProgramPath = program.toStdString();
    request.DocumentPath = documentPath.toStdString();
    request.Parameters = run.Parameters.toStdString();
    request.Debug = run.Debug;
    request.Tools = Tools();
    controller_->StartRun(request, Emulator());
    if (runForm_ != nullptr) runForm_->Label4->clear();
}

} // namespace korvel
