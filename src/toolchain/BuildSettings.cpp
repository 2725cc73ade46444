#include "BuildSettings.h"

#include "ProfileFile.h"

namespace korvel {

TBuildSettings ReadBuildSettings(const TProfileFile& settings) {
    TBuildSettings build;
    build.ToolsFolder = settings.ReadString("Build", "ToolsFolder", "");
    build.Emulator = settings.ReadString("Build", "Emulator", "");
    const int32_t limit = settings.ReadInteger("Build", "TimeLimit", TBuildSettings::DefaultTimeLimitSeconds);
    if (limit > 0) build.TimeLimitSeconds = limit;
    return build;
}

} // namespace korvel
