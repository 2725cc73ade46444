// The DOS emulator that runs the tools: DOSBox (Debian's `dosbox`), DOSBox Staging or DOSBox-X.
// It is taken from Settings.ini's [Build] Emulator= or else found on PATH, and always started
// with a configuration of Korvel's own, so that the user's dosbox.conf cannot change a build.
// The three differ in their command lines; what each is given is decided here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

enum class TEmulatorKind { DosBox, DosBoxStaging, DosBoxX };

// The names looked for on PATH, in this order, when Settings.ini names no emulator.
inline constexpr std::string_view EmulatorNames[] = {"dosbox", "dosbox-staging", "dosbox-x"};

// The emulator's path: `setting` when it holds a slash (a path; "~/" stands for the home folder,
// a relative one is taken from `workingFolder`), else the command `setting` (or each of
// EmulatorNames when it is empty) looked up in the folders of `pathVariable`. Only an executable
// file counts; nullopt when none is found.
std::optional<std::string> FindEmulator(std::string_view setting, std::string_view pathVariable,
                                        const std::string& workingFolder);

// What an emulator is, from its file name when that tells ("dosbox-x", "dosbox-staging");
// nullopt when the name is the plain "dosbox" that any of them may be installed as.
std::optional<TEmulatorKind> EmulatorKindFromName(std::string_view path);

// The arguments that make an emulator print its version and end, and what the printed text says.
std::vector<std::string> VersionArguments();
TEmulatorKind EmulatorKindFromVersion(std::string_view versionText);

// How one run of the emulator is to be set up.
struct TEmulatorSession {
    bool Headless = true;          // no window and no sound: a build
    std::string ConfigurationPath; // the configuration Korvel wrote
    std::string PrivateHome;       // a folder of Korvel's own to stand for the home folder
};

std::vector<std::string> EmulatorArguments(TEmulatorKind kind, const TEmulatorSession& session);

// Environment variables to set for the emulator's process (name, value).
std::vector<std::pair<std::string, std::string>> EmulatorEnvironment(const TEmulatorSession& session);

// The configuration file: settings for a fast headless build or the defaults for a visible
// window, and an [autoexec] section of `autoexec` lines.
std::string EmulatorConfiguration(bool headless, const std::vector<std::string>& autoexec);

} // namespace korvel
