// One build of a document, apart from the process that runs it: Prepare lays out the private
// folder (the document and the files it includes under short names, links to its folder and to
// the tools, the batch file and the emulator's configuration); after the emulator has ended,
// Finish reads what the
// tools printed and the exit codes they left, turns the output into messages whose files are the
// user's, and puts the object file and the program beside the document.
#pragma once

#include "BuildProducts.h"
#include "BuildSources.h"
#include "DosNames.h"
#include "DosScript.h"
#include "Emulator.h"
#include "PrivateFolder.h"
#include "ToolChain.h"
#include "ToolMessages.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

struct TBuildRequest {
    std::string DocumentPath; // absolute; the document is saved
    TToolChain Tools;         // with the assembler and the linker
    bool Clean = false;       // Make: the document's old object and programs go first
    bool ListingAndMap = false; // Debug in Korvel: a listing and a map beside the program too
};

// How the emulator's process ended.
struct TEmulatorEnd {
    bool TimedOut = false;      // ended by the build's time limit
    bool Stopped = false;       // ended by the user
    bool Failed = false;        // did not start, or crashed
    std::string EmulatorOutput; // what the emulator itself printed
};

enum class TBuildStatus {
    Succeeded,
    Failed,             // a tool reported failure: messages, exit codes or missing files tell
    NotFinished,        // the emulator ended before a tool had finished
    TimedOut,
    Stopped,
    ProductsNotWritten, // the tools did their work, but it could not be put beside the document
};

// A message with the user's file it names (empty when it names none, or one that is not there).
struct TBuildMessage {
    TToolMessage Message;
    std::string Path;
};

struct TBuildOutcome {
    TBuildStatus Status = TBuildStatus::Failed;
    TBuildTool LastTool = TBuildTool::Assembler; // the tool that ran last (or hung)
    std::optional<int> AssemblerExitCode;
    std::optional<int> LinkerExitCode;
    std::vector<TBuildMessage> Messages;
    // The command lines and what the tools printed, as a console would have shown them, then the
    // emulator's own output when it failed. DOS bytes (code page 866).
    std::string RawOutput;
    std::string ProgramPath; // beside the document, when the build succeeded
    std::string ListingPath; // the same, for a build with ListingAndMap
    std::string MapPath;
    // For Failed: the file a tool that ended well did not write, and that tool.
    std::string MissingFile;
    TBuildTool MissingFileTool = TBuildTool::Assembler;
    std::string ProductError; // for ProductsNotWritten: why
};

class TBuildJob {
public:
    explicit TBuildJob(TBuildRequest request);

    // Make removes the document's old products first. Reads the document as it is on disk.
    // Throws TProductRefusal (before anything is written or removed) when a product would be
    // a file the build reads, FileOpenError or FileCreateError (the private folder, the old
    // products).
    void Prepare();

    // Valid after Prepare: how to start the emulator (in the private folder).
    TEmulatorSession Session() const;
    const std::string& Folder() const { return folder_->Path(); }

    // After the emulator ended. Products that cannot be written beside the document make the
    // outcome ProductsNotWritten, with the tools' messages kept.
    TBuildOutcome Finish(const TEmulatorEnd& end);

    const TBuildPlan& Plan() const { return plan_; }
    const TDosNameMap& Names() const { return names_; }
    const std::string& DocumentPath() const { return request_.DocumentPath; }

private:
    void CopyBack(const std::string& name, const std::string& target) const;
    void PutProductsBesideTheDocument(TBuildOutcome& outcome) const;

    TBuildRequest request_;
    TBuildPlan plan_;
    TBuildProducts products_;
    TBuildSources sources_;
    TDosNameMap names_;
    std::unique_ptr<TPrivateFolder> folder_;
};

} // namespace korvel
