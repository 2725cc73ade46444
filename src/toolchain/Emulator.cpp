#include "Emulator.h"

#include "AsciiCase.h"
#include "ToolChain.h"

#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindOnPath(std::string_view command, std::string_view pathVariable) {
    size_t start = 0;
    while (start <= pathVariable.size()) {
        size_t end = pathVariable.find(':', start);
        if (end == std::string_view::npos) end = pathVariable.size();
        std::string folder(pathVariable.substr(start, end - start));
        if (folder.empty()) folder = "."; // an empty entry is the current folder, as the shell has it
        const std::string path = folder + "/" + std::string(command);
        if (IsExecutableFile(path)) return path;
        start = end + 1;
    }
    return std::nullopt;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (EqualsIgnoringCase(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

} // namespace

std::optional<std::string> FindEmulator(std::string_view setting, std::string_view pathVariable,
                                        const std::string& workingFolder) {
    if (setting.find('/') != std::string_view::npos) {
        const std::string path = ToolsFolderPath(workingFolder, setting);
        if (IsExecutableFile(path)) return path;
        return std::nullopt;
    }
    if (!setting.empty()) return FindOnPath(setting, pathVariable);
    for (const std::string_view name : EmulatorNames) {
        if (std::optional<std::string> path = FindOnPath(name, pathVariable)) return path;
    }
    return std::nullopt;
}

std::optional<TEmulatorKind> EmulatorKindFromName(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (ContainsIgnoringCase(name, "dosbox-x") || ContainsIgnoringCase(name, "dosbox_x")) return TEmulatorKind::DosBoxX;
    if (ContainsIgnoringCase(name, "staging")) return TEmulatorKind::DosBoxStaging;
    return std::nullopt;
}

std::vector<std::string> VersionArguments() {
    // The single dash is what DOSBox 0.74 knows; it takes "--version" for a program to run.
    return {"-version"};
}

TEmulatorKind EmulatorKindFromVersion(std::string_view versionText) {
    if (ContainsIgnoringCase(versionText, "DOSBox-X")) return TEmulatorKind::DosBoxX;
    if (ContainsIgnoringCase(versionText, "staging")) return TEmulatorKind::DosBoxStaging;
    return TEmulatorKind::DosBox;
}

std::vector<std::string> EmulatorArguments(TEmulatorKind kind, const TEmulatorSession& session) {
    switch (kind) {
    case TEmulatorKind::DosBox:
        // Given a configuration, DOSBox reads neither ~/.dosbox nor a dosbox.conf in its folder.
        return {"-conf", session.ConfigurationPath};
    case TEmulatorKind::DosBoxStaging:
        // Staging reads its primary and local configurations on top of the one given, unless told not to.
        return {"--noprimaryconf", "--nolocalconf", "-conf", session.ConfigurationPath};
    case TEmulatorKind::DosBoxX:
        // DOSBox-X would otherwise ask for a folder to mount and show its start-up banner.
        return {"-conf", session.ConfigurationPath, "-nopromptfolder", "-fastlaunch"};
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> EmulatorEnvironment(const TEmulatorSession& session) {
    if (!session.Headless) return {};
    // SDL's dummy drivers give no window and no sound, also where there is no display at all;
    // a home of its own keeps the user's configuration out of reach.
    return {
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"HOME", session.PrivateHome},
        {"XDG_CONFIG_HOME", session.PrivateHome + "/.config"},
    };
}

std::string EmulatorConfiguration(bool headless, const std::vector<std::string>& autoexec) {
    std::string text = "[sdl]\nfullscreen=false\n";
    if (headless) {
        text += "[cpu]\ncore=auto\ncycles=max\n"
                "[mixer]\nnosound=true\n"
                "[midi]\nmpu401=none\nmididevice=none\n"
                "[speaker]\npcspeaker=false\n";
    }
    text += "[autoexec]\n";
    for (const std::string& line : autoexec) text += line + "\n";
    return text;
}

} // namespace korvel
