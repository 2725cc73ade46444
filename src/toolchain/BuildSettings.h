// The optional [Build] section of Settings.ini, which the program only reads:
//   ToolsFolder=  where TASM.EXE, TLINK.EXE and TD.EXE are (else the working directory)
//   Emulator=     the DOS emulator to run (a path, or a command looked up on PATH)
//   TimeLimit=    seconds a build may take before its tools are ended (60)
#pragma once

#include <string>

namespace korvel {

class TProfileFile;

struct TBuildSettings {
    static constexpr int DefaultTimeLimitSeconds = 60;

    std::string ToolsFolder;
    std::string Emulator;
    int TimeLimitSeconds = DefaultTimeLimitSeconds;
};

// A missing file, section or key gives the defaults; a time limit that is not a positive number
// gives the default too.
TBuildSettings ReadBuildSettings(const TProfileFile& settings);

} // namespace korvel
