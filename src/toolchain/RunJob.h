// One run of a built program in a visible emulator window, or of the debugger on it. The private
// folder holds links to the program and its source under short names (drive D:) and to the
// document's folder, which becomes drive C: and the current folder, so that the program finds
// its data files where the user keeps them. The folder lives as long as the job, which must
// outlive the emulator's process.
#pragma once

#include "DosScript.h"
#include "Emulator.h"
#include "PrivateFolder.h"
#include "ToolChain.h"

#include <memory>
#include <string>

namespace korvel {

struct TRunRequest {
    std::string ProgramPath;  // absolute
    std::string DocumentPath; // the source it was built from
    std::string Parameters;   // as typed (UTF-8)
    bool Debug = false;       // under TD.EXE
    TToolChain Tools;         // with the debugger when Debug is set
};

class TRunJob {
public:
    // Checks the parameters; Check() tells whether they can go.
    explicit TRunJob(TRunRequest request);

    const TParametersCheck& Check() const { return check_; }

    // Only when the check passed. Throws FileCreateError.
    void Prepare();
    TEmulatorSession Session() const;
    const std::string& Folder() const { return folder_->Path(); }
    const TRunPlan& Plan() const { return plan_; }

private:
    TRunRequest request_;
    TRunPlan plan_;
    TParametersCheck check_;
    std::unique_ptr<TPrivateFolder> folder_;
};

} // namespace korvel
