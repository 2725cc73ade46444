#include "BuildJob.h"

#include "FileErrors.h"
#include "FileIO.h"
#include "PathParts.h"

#include <cerrno>
#include <map>

namespace korvel {

namespace {

constexpr std::string_view Prompt = "C:\\>";
constexpr std::string_view LineEnd = "\r\n";

std::string ShortBaseOf(const std::string& documentPath) { return ShortDosBaseName(FileNameOf(documentPath)); }

// The names in the private folder that are not the included files': the document's, its
// products' (of either kind) and the build's own.
std::vector<std::string> NamesOfTheBuild(const std::string& shortBase) {
    std::vector<std::string> names;
    for (const char* extension : {".ASM", ".OBJ", ".COM", ".EXE", ".LST", ".MAP"}) names.push_back(shortBase + extension);
    for (const std::string_view own : {dos::ScriptName, dos::ConfigurationName, dos::ToolsFolder, dos::SourceFolder,
                                       dos::WorkFolder, dos::HomeFolder, dos::AssemblerOutput, dos::AssemblerExitCode,
                                       dos::LinkerOutput, dos::LinkerExitCode}) {
        names.emplace_back(own);
    }
    return names;
}

} // namespace

TBuildJob::TBuildJob(TBuildRequest request)
    : request_(std::move(request)),
      names_(request_.DocumentPath, ShortBaseOf(request_.DocumentPath) + ".ASM",
             "C:\\" + std::string(dos::SourceFolder)) {}

void TBuildJob::Prepare() {
    const std::string shortBase = ShortBaseOf(request_.DocumentPath);
    TShortNameTable shortNames(NamesOfTheBuild(shortBase));
    sources_ = GatherBuildSources(request_.DocumentPath, shortBase + ".ASM", shortNames);
    plan_ = MakeBuildPlan(shortBase, ChooseProgramKind(sources_.Files.front().Bytes).Kind,
                          request_.Tools.Debugger.has_value(), request_.ListingAndMap);
    products_ = BuildProductsOf(request_.DocumentPath, plan_.Kind, request_.ListingAndMap);
    // Before anything is written or removed.
    const std::vector<std::string> sources = sources_.Paths();
    CheckProducts(products_, sources);
    if (request_.Clean) RemoveOldProducts(products_, sources);

    folder_ = std::make_unique<TPrivateFolder>();
    for (size_t i = 0; i < sources_.Files.size(); ++i) {
        const TSourceFile& file = sources_.Files[i];
        folder_->Write(file.ShortName, file.Bytes);
        if (i > 0) names_.Add(file.ShortName, file.Path);
    }
    folder_->MakeFolder(dos::HomeFolder);
    // INCLUDE lines the build could not follow (a name made in a macro) look in the document's
    // folder, through the assembler's include path.
    folder_->Link(dos::SourceFolder, FolderOf(request_.DocumentPath));
    folder_->Link(dos::ToolsFolder, request_.Tools.Folder);
    folder_->Write(dos::ScriptName, BuildScript(plan_));
    folder_->Write(dos::ConfigurationName, EmulatorConfiguration(true, BuildAutoexec(folder_->Path())));
}

TEmulatorSession TBuildJob::Session() const { return SessionInFolder(folder_->Path(), true); }

void TBuildJob::CopyBack(const std::string& name, const std::string& target) const {
    const std::optional<std::string> bytes = folder_->Read(name);
    if (!bytes) throw FileCreateError(target, ENOENT);
    WriteFileAtomically(target, *bytes);
}

TBuildOutcome TBuildJob::Finish(const TEmulatorEnd& end) {
    TBuildOutcome outcome;
    const std::string assemblerOutput = folder_->Read(dos::AssemblerOutput).value_or("");
    const std::string linkerOutput = folder_->Read(dos::LinkerOutput).value_or("");
    outcome.AssemblerExitCode = RecordedExitCode(folder_->Read(dos::AssemblerExitCode).value_or(""));
    outcome.LinkerExitCode = RecordedExitCode(folder_->Read(dos::LinkerExitCode).value_or(""));
    const bool objectMade = folder_->Read(plan_.ObjectName).has_value();
    const bool linkerStarted = outcome.LinkerExitCode.has_value() || !linkerOutput.empty() ||
                               (outcome.AssemblerExitCode == 0 && objectMade);

    outcome.RawOutput = std::string(Prompt) + AssemblerCommand(plan_) + std::string(LineEnd) + assemblerOutput;
    for (TToolMessage& message : ParseToolOutput(TBuildTool::Assembler, assemblerOutput)) {
        outcome.Messages.push_back({std::move(message), {}});
    }
    if (linkerStarted) {
        outcome.LastTool = TBuildTool::Linker;
        outcome.RawOutput += std::string(Prompt) + LinkerCommand(plan_) + std::string(LineEnd) + linkerOutput;
        for (TToolMessage& message : ParseToolOutput(TBuildTool::Linker, linkerOutput)) {
            outcome.Messages.push_back({std::move(message), {}});
        }
    }
    // A tool names the same few files again and again; each is looked up on disk once.
    std::map<std::string, std::string, std::less<>> resolved;
    for (TBuildMessage& message : outcome.Messages) {
        const std::string& name = message.Message.File;
        if (name.empty()) continue;
        auto found = resolved.find(name);
        if (found == resolved.end()) found = resolved.emplace(name, names_.Resolve(name).value_or("")).first;
        message.Path = found->second;
    }

    const std::optional<int>& lastCode = linkerStarted ? outcome.LinkerExitCode : outcome.AssemblerExitCode;
    if (end.Stopped || end.TimedOut || end.Failed || !lastCode.has_value()) {
        outcome.Status = end.Stopped ? TBuildStatus::Stopped
                         : end.TimedOut ? TBuildStatus::TimedOut
                                        : TBuildStatus::NotFinished;
        if (outcome.Status == TBuildStatus::NotFinished) outcome.RawOutput += end.EmulatorOutput;
        return outcome;
    }
    if (*outcome.AssemblerExitCode != 0) return outcome;
    if (!objectMade) {
        // Whoever ran after it, the object file was the assembler's to write.
        outcome.MissingFile = plan_.ObjectName;
        outcome.MissingFileTool = TBuildTool::Assembler;
        return outcome;
    }
    if (*outcome.LinkerExitCode != 0) return outcome;
    if (!folder_->Read(plan_.ProgramName)) {
        outcome.MissingFile = plan_.ProgramName;
        outcome.MissingFileTool = TBuildTool::Linker;
        return outcome;
    }
    PutProductsBesideTheDocument(outcome);
    return outcome;
}

void TBuildJob::PutProductsBesideTheDocument(TBuildOutcome& outcome) const {
    try {
        CopyBack(plan_.ObjectName, products_.Object);
        CopyBack(plan_.ProgramName, products_.Program);
        if (plan_.ListingAndMap) {
            CopyBack(plan_.ListingName, products_.Listing);
            CopyBack(plan_.MapName, products_.Map);
        }
    } catch (const std::exception& error) {
        outcome.Status = TBuildStatus::ProductsNotWritten;
        outcome.ProductError = error.what();
        return;
    }
    outcome.ProgramPath = products_.Program;
    outcome.ListingPath = products_.Listing;
    outcome.MapPath = products_.Map;
    outcome.Status = TBuildStatus::Succeeded;
}

} // namespace korvel
