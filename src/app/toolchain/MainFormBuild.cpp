// The Build menu's commands of the main window; the work is TBuildCommands'.
#include "MainForm.h"

#include "BuildCommands.h"

namespace korvel {

void TmainForm::CreateBuildComponents() { BuildCommands = new TBuildCommands(*this); }

void TmainForm::AttachRunForm(TrunForm& runForm) {
    runForm_ = &runForm;
    BuildCommands->AttachRunForm(runForm);
}

void TmainForm::Build2Click() { BuildCommands->Build(false); }

void TmainForm::Make1Click() { BuildCommands->Build(true); }

} // namespace korvel
