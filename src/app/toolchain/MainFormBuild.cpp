// The Build menu's commands of the main window; the work is TBuildCommands' and, for Run in
// Korvel, TConsoleCommands'.
#include "MainForm.h"

#include "BuildCommands.h"
#include "DebugCommands.h"
#include "ConsoleCommands.h"

namespace korvel {

void TmainForm::CreateBuildComponents() {
    BuildCommands = new TBuildCommands(*this);
    ConsoleCommands = new TConsoleCommands(*this, *BuildCommands);
}

void TmainForm::CreateDebugCommands() {
    DebugCommands = new TDebugCommands(*this, [this](auto ready) { BuildCommands->BuildForDebug(std::move(ready)); });
}

void TmainForm::AttachRunForm(TrunForm& runForm) {
    runForm_ = &runForm;
    BuildCommands->AttachRunForm(runForm);
}

void TmainForm::Build2Click() { BuildCommands->Build(false); }

void TmainForm::Make1Click() { BuildCommands->Build(true); }

void TmainForm::RunInKorvel1Click() { BuildCommands->RunInKorvel(); }

} // namespace korvel
