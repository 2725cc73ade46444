#include "RunJob.h"

#include "AsciiCase.h"
#include "DosNames.h"
#include "PathParts.h"

namespace korvel {

namespace {

std::string ProgramDosName(const std::string& programPath) {
    const std::string name = FileNameOf(programPath);
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string("EXE") : name.substr(dot + 1);
    for (char& c : extension) c = AsciiUpper(c);
    if (extension != "COM") extension = "EXE";
    return ShortDosBaseName(name) + "." + extension;
}

} // namespace

TRunJob::TRunJob(TRunRequest request) : request_(std::move(request)) {
    plan_.ProgramName = ProgramDosName(request_.ProgramPath);
    plan_.Debug = request_.Debug;
    check_ = CheckParameters(request_.Parameters, plan_);
    plan_.Parameters = check_.Bytes;
}

void TRunJob::Prepare() {
    folder_ = std::make_unique<TPrivateFolder>();
    folder_->Link(dos::WorkFolder, FolderOf(request_.DocumentPath));
    folder_->Link(plan_.ProgramName, request_.ProgramPath);
    if (plan_.Debug) {
        // The debugger shows the source it finds under the name the build gave it.
        folder_->Link(ShortDosBaseName(FileNameOf(request_.DocumentPath)) + ".ASM", request_.DocumentPath);
        folder_->Link(dos::ToolsFolder, request_.Tools.Folder);
    }
    folder_->Write(dos::ScriptName, RunScript(plan_));
    folder_->Write(dos::ConfigurationName, EmulatorConfiguration(false, RunAutoexec(folder_->Path())));
}

TEmulatorSession TRunJob::Session() const { return SessionInFolder(folder_->Path(), false); }

} // namespace korvel
