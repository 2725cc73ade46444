#include "DosScript.h"

#include "LineSplitting.h"
#include "TextCodec.h"

namespace korvel {

namespace {

constexpr std::string_view LineEnd = "\r\n";
// DOS keeps a program's command line in 127 bytes: a leading blank, at most 125 more characters
// and the closing CR.
constexpr size_t CommandTailRoom = 126;

std::string DriveC(std::string_view name) { return "C:\\" + std::string(name); }

} // namespace

std::string ExitCodeRecord(std::string_view file) {
    // "0", then one more line for every level reached, so that the last line holds the code. A
    // redirection in an IF line opens its file even when the condition fails, so appending (never
    // truncating) keeps what was written.
    std::string lines = "ECHO 0 >" + std::string(file) + std::string(LineEnd);
    for (int level = 1; level <= 255; ++level) {
        const std::string number = std::to_string(level);
        lines += "IF ERRORLEVEL " + number + " ECHO " + number + " >>" + std::string(file) + std::string(LineEnd);
    }
    return lines;
}

TEmulatorSession SessionInFolder(const std::string& folder, bool headless) {
    TEmulatorSession session;
    session.Headless = headless;
    session.ConfigurationPath = folder + "/" + std::string(dos::ConfigurationName);
    session.PrivateHome = folder + "/" + std::string(dos::HomeFolder);
    return session;
}

TBuildPlan MakeBuildPlan(const std::string& shortBase, TProgramKind kind, bool debugInfo, bool listingAndMap) {
    TBuildPlan plan;
    plan.SourceName = shortBase + ".ASM";
    plan.ObjectName = shortBase + ".OBJ";
    plan.ProgramName = shortBase + "." + std::string(ProgramExtension(kind));
    plan.Kind = kind;
    plan.DebugInfo = debugInfo;
    plan.ListingAndMap = listingAndMap;
    if (listingAndMap) {
        plan.ListingName = shortBase + ".LST";
        plan.MapName = shortBase + ".MAP";
    }
    return plan;
}

std::string AssemblerCommand(const TBuildPlan& plan) {
    std::string command = DriveC(dos::ToolsFolder) + "\\TASM.EXE";
    if (plan.DebugInfo) command += " /zi";
    if (plan.ListingAndMap) command += " /l";
    // INCLUDE files are looked for in the current folder first, then beside the document.
    command += " /i" + DriveC(dos::SourceFolder) + " " + plan.SourceName + "," + plan.ObjectName;
    if (plan.ListingAndMap) command += "," + plan.ListingName;
    return command;
}

std::string LinkerCommand(const TBuildPlan& plan) {
    std::string command = DriveC(dos::ToolsFolder) + "\\TLINK.EXE";
    if (plan.Kind == TProgramKind::Com) {
        command += " /t"; // a .COM file has no room for debug information
    } else if (plan.DebugInfo) {
        command += " /v";
    }
    if (plan.ListingAndMap) command += " /m";
    command += " " + plan.ObjectName + "," + plan.ProgramName;
    if (plan.ListingAndMap) command += "," + plan.MapName;
    return command;
}

std::string BuildScript(const TBuildPlan& plan) {
    std::string script = "@ECHO OFF" + std::string(LineEnd);
    // The tools may need files of their own beside them (run-time overlays).
    script += "SET PATH=" + DriveC(dos::ToolsFolder) + std::string(LineEnd);
    script += AssemblerCommand(plan) + " >" + std::string(dos::AssemblerOutput) + std::string(LineEnd);
    script += ExitCodeRecord(dos::AssemblerExitCode);
    script += "IF ERRORLEVEL 1 GOTO END" + std::string(LineEnd);
    script += "IF NOT EXIST " + plan.ObjectName + " GOTO END" + std::string(LineEnd);
    script += LinkerCommand(plan) + " >" + std::string(dos::LinkerOutput) + std::string(LineEnd);
    script += ExitCodeRecord(dos::LinkerExitCode);
    script += ":END" + std::string(LineEnd);
    return script;
}

std::optional<int> RecordedExitCode(std::string_view recorded) {
    // The last line that is a number up to 255; anything else in the file is not the script's.
    std::optional<int> code;
    for (std::string_view line : SplitLines(recorded)) {
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (line.empty() || line.size() > 3) continue;
        int value = 0;
        bool digits = true;
        for (const char c : line) {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (digits && value <= 255) code = value;
    }
    return code;
}

std::vector<std::string> BuildAutoexec(const std::string& privateFolder) {
    return {"@MOUNT C \"" + privateFolder + "\" >NUL", "@C:", "@CALL " + std::string(dos::ScriptName), "@EXIT"};
}

std::string RunCommand(const TRunPlan& plan) {
    const std::string program = "D:\\" + plan.ProgramName;
    if (!plan.Debug) return program;
    return "D:\\" + std::string(dos::ToolsFolder) + "\\TD.EXE " + program;
}

std::string RunScript(const TRunPlan& plan) {
    std::string script = "@ECHO OFF" + std::string(LineEnd);
    // The Cyrillic code page, so that Russian text a program prints in it shows as Russian.
    script += "KEYB RU 866 >NUL" + std::string(LineEnd);
    script += "CLS" + std::string(LineEnd); // the emulator's welcome goes; the program's output stays alone
    if (plan.Debug) script += "SET PATH=D:\\" + std::string(dos::ToolsFolder) + std::string(LineEnd);
    std::string command = RunCommand(plan);
    if (!plan.Parameters.empty()) {
        command += ' ';
        for (const char c : plan.Parameters) command += c == '%' ? std::string("%%") : std::string(1, c);
    }
    script += command + std::string(LineEnd);
    return script;
}

std::vector<std::string> RunAutoexec(const std::string& privateFolder) {
    return {"@MOUNT C \"" + privateFolder + "/" + std::string(dos::WorkFolder) + "\" >NUL",
            "@MOUNT D \"" + privateFolder + "\" >NUL", "@C:", "@CALL D:\\" + std::string(dos::ScriptName)};
}

TParametersCheck CheckParameters(std::string_view utf8Parameters, const TRunPlan& plan) {
    TParametersCheck check;
    for (const char32_t c : Decode(TTextEncoding::Utf8, utf8Parameters)) {
        // Control characters would end the line or act in it.
        const bool control = c < 0x20 || c == 0x7F;
        if (control || c == '<' || c == '>' || c == '|' || !CanEncode(TTextEncoding::Cp866, c)) {
            check.Problem = TParametersCheck::TProblem::Character;
            check.Character = c;
            check.Bytes.clear();
            return check;
        }
        AppendEncoded(TTextEncoding::Cp866, c, check.Bytes);
    }
    // The tail is a blank and the parameters; the debugger's tail also holds the program.
    const size_t programArgument = plan.Debug ? std::string_view("D:\\").size() + plan.ProgramName.size() + 1 : 0;
    const size_t room = CommandTailRoom - 1 - programArgument;
    if (check.Bytes.size() > room) {
        check.Problem = TParametersCheck::TProblem::TooLong;
        check.MaximumLength = room;
        check.Bytes.clear();
    }
    return check;
}

} // namespace korvel
