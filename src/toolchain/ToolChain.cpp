#include "ToolChain.h"

#include "NameLookup.h"

#include <cstdlib>

namespace korvel {

std::string ToolsFolderPath(const std::string& workingFolder, std::string_view toolsFolder) {
    if (toolsFolder.empty()) return workingFolder;
    if (toolsFolder.front() == '/') return std::string(toolsFolder);
    if (toolsFolder == "~" || toolsFolder.substr(0, 2) == "~/") {
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] == '/') return std::string(home) + std::string(toolsFolder.substr(1));
    }
    return workingFolder + "/" + std::string(toolsFolder);
}

TToolChain FindToolChain(const std::string& workingFolder, std::string_view toolsFolder) {
    TToolChain tools;
    tools.Folder = ToolsFolderPath(workingFolder, toolsFolder);
    tools.Assembler = FindIgnoringCase(tools.Folder, AssemblerName);
    tools.Linker = FindIgnoringCase(tools.Folder, LinkerName);
    tools.Debugger = FindIgnoringCase(tools.Folder, DebuggerName);
    return tools;
}

} // namespace korvel
