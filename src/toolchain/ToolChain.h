// The DOS tool chain the user brings: the assembler TASM.EXE, the linker TLINK.EXE and the
// debugger TD.EXE, found in the working directory or in the tools folder that Settings.ini names,
// by their names as DOS finds them (letter case ignored, so tasm.exe counts).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

struct TToolChain {
    std::string Folder; // where the tools were looked for
    std::optional<std::string> Assembler;
    std::optional<std::string> Linker;
    std::optional<std::string> Debugger;

    bool CanBuild() const { return Assembler.has_value() && Linker.has_value(); }
};

// The folder the tools are looked for in: `toolsFolder` when set ("~/" stands for the home
// folder, a relative path is taken from `workingFolder`), else `workingFolder`.
std::string ToolsFolderPath(const std::string& workingFolder, std::string_view toolsFolder);

TToolChain FindToolChain(const std::string& workingFolder, std::string_view toolsFolder);

// The names the tools have in DOS.
inline constexpr std::string_view AssemblerName = "TASM.EXE";
inline constexpr std::string_view LinkerName = "TLINK.EXE";
inline constexpr std::string_view DebuggerName = "TD.EXE";

} // namespace korvel
