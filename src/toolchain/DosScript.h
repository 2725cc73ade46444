// The DOS side of a run: the batch file the emulator's shell runs and the lines of its
// [autoexec]. Nothing the user typed or named reaches these lines except the Run dialog's
// Parameters, which are checked and escaped first: DOS has no quoting, so a "<", ">" or "|" there
// would redirect or pipe, a line break would start a command of its own, and "%" would expand a
// variable in a batch file.
#pragma once

#include "Emulator.h"
#include "ProgramKind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Names inside the private folder, as DOS sees them.
namespace dos {
inline constexpr std::string_view ScriptName = "KORVEL.BAT";
// Every name in the private folder is a short one, so that none has a second, made-up name in DOS
// that a short name the build gives could meet.
inline constexpr std::string_view ConfigurationName = "KORVEL.CFG"; // read by the emulator, not DOS
inline constexpr std::string_view HomeFolder = "HOME";             // the emulator's home: its own files
inline constexpr std::string_view ToolsFolder = "TOOLS";             // link to the tools folder
inline constexpr std::string_view SourceFolder = "SRC";              // link to the document's folder
inline constexpr std::string_view WorkFolder = "WORK";               // same, mounted as C: for a run
inline constexpr std::string_view AssemblerOutput = "ASM.OUT";
inline constexpr std::string_view AssemblerExitCode = "ASM.RC";
inline constexpr std::string_view LinkerOutput = "LINK.OUT";
inline constexpr std::string_view LinkerExitCode = "LINK.RC";
} // namespace dos

// How the emulator runs in a private folder that holds the configuration: a build without a
// window or sound (headless), or a run in a window the user sees.
TEmulatorSession SessionInFolder(const std::string& folder, bool headless);

struct TBuildPlan {
    std::string SourceName;  // "HELLO.ASM"
    std::string ObjectName;  // "HELLO.OBJ"
    std::string ProgramName; // "HELLO.COM" or "HELLO.EXE"
    TProgramKind Kind = TProgramKind::Exe;
    bool DebugInfo = false;  // the debugger is there: assemble and link with debug information
    // Debug in Korvel: the assembler's listing and the linker's map too, for lines and variables.
    bool ListingAndMap = false;
    std::string ListingName; // "HELLO.LST", with ListingAndMap
    std::string MapName;     // "HELLO.MAP", with ListingAndMap
};

// The plan for a document whose short base name is `shortBase`.
TBuildPlan MakeBuildPlan(const std::string& shortBase, TProgramKind kind, bool debugInfo, bool listingAndMap = false);

// The command lines of the assembler and the linker, as DOS runs them.
std::string AssemblerCommand(const TBuildPlan& plan);
std::string LinkerCommand(const TBuildPlan& plan);

// The batch file of a build: assemble, record the exit code, link when that went well, record
// the linker's exit code. Each tool's output goes to a file of its own. CR LF line ends.
std::string BuildScript(const TBuildPlan& plan);

// Batch lines that record the exit code of the command before them in `file` (CR LF line ends).
std::string ExitCodeRecord(std::string_view file);

// The exit code recorded by the script, nullopt when the tool never got to the end.
std::optional<int> RecordedExitCode(std::string_view recorded);

// The [autoexec] of a build: mount the private folder as C:, run the script, leave the emulator.
std::vector<std::string> BuildAutoexec(const std::string& privateFolder);

// What a run starts: the program (in the private folder, drive D:) with its parameters, or the
// debugger on it. The document's folder is C: and the current folder.
struct TRunPlan {
    std::string ProgramName;   // "HELLO.EXE"
    std::string Parameters;    // DOS bytes (code page 866), checked
    bool Debug = false;
};

std::string RunCommand(const TRunPlan& plan);
// The batch file of a run: code page 866 for Russian text, then the program or the debugger.
std::string RunScript(const TRunPlan& plan);
std::vector<std::string> RunAutoexec(const std::string& privateFolder);

// The Parameters as DOS bytes for `plan` (its ProgramName and Debug set), or why they cannot go.
struct TParametersCheck {
    enum class TProblem { None, Character, TooLong } Problem = TProblem::None;
    char32_t Character = 0;  // the character DOS cannot take
    size_t MaximumLength = 0; // for TooLong: characters the command line has room for
    std::string Bytes;        // for None: the parameters in code page 866
};
TParametersCheck CheckParameters(std::string_view utf8Parameters, const TRunPlan& plan);

} // namespace korvel
