// Where the program's data files are found: Settings.ini, Syntax.hgl, the folder Templates and
// Logo.bmp. Each is looked for in the workspace (the working directory) first, by the dot-slash
// path a TASM workspace gives it ("./Syntax.hgl") and then ignoring letter case as Windows
// matches names, so that a workspace keeps its own files; when the workspace has none, the copy
// installed with the program serves. The tools (TASM.EXE and the others) are not data: they are
// only ever looked up in the workspace (DataFilePath).
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// A name in a folder ("." in the program; tests may give another folder in place of the dot).
inline std::string DataFilePath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

class TDataFiles {
public:
    // `installed` is the folder of the installed copies; empty for none.
    explicit TDataFiles(std::string workspace = ".", std::string installed = {});

    const std::string& Workspace() const { return workspace_; }
    const std::string& Installed() const { return installed_; }

    // The path to read the data file `name` from. When neither the workspace nor the installed
    // folder has it, the workspace's own path of it, so that readers meet the file as missing.
    std::string File(std::string_view name) const;
    // The same for a folder ("Templates"); the path ends with a slash.
    std::string Folder(std::string_view name) const;

private:
    std::string Find(std::string_view name, bool folder) const;

    std::string workspace_;
    std::string installed_;
};

// The data folder installed with the program at `programPath`: "share/korvel" beside its "bin"
// folder, found relative to the program so that a moved installation still finds it, else the
// folder the build was configured to install into. Empty when neither exists.
std::string InstalledDataFolder(const std::string& programPath);

// The path of the running program's executable; empty when the system does not tell.
std::string RunningProgramPath();

} // namespace korvel
