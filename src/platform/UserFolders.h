// The folders where Korvel keeps what it writes about the user (recent files, chosen encodings,
// recovery copies), never in the workspace, whose Settings.ini stays read-only. They follow the
// XDG base directory rules: $XDG_CONFIG_HOME/korvel and $XDG_STATE_HOME/korvel, falling back to
// ~/.config/korvel and ~/.local/state/korvel when the variable is unset, empty or not absolute.
#pragma once

#include <string>

namespace korvel {

// The folder's path, without creating it.
std::string UserConfigFolder();
std::string UserStateFolder();

// Creates the folder and its missing parents (mode 0700, as the XDG rules ask for) and returns
// its path. Throws FileCreateError naming the folder when it cannot be made.
std::string EnsureUserConfigFolder();
std::string EnsureUserStateFolder();
// The same for any folder of the user's own.
std::string EnsurePrivateFolder(const std::string& path);

} // namespace korvel
