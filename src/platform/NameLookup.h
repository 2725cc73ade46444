// Finding a file by the name a DOS or Windows workspace gives it. Those file systems ignore letter
// case, so "tasm.exe" copied from a DOS disk is the TASM.EXE the user means; Linux does not, so
// the lookup does it here: the exact spelling first, then a name that differs only in ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The path of the entry of `folder` named `name` (exactly, else ignoring ASCII letter case),
// nullopt when there is none. Among several that differ only in case, the first in the order
// ListDirectory gives wins, so the choice is stable. `wantDirectory` selects folders (true) or
// anything that is not a folder (false).
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name,
                                            bool wantDirectory = false);

} // namespace korvel
