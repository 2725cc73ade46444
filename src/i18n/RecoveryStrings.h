// The main window's texts about recovery copies of unsaved documents and about saves in place
// that did not finish, for its string table.
#pragma once

#include "Catalogue.h"

#include <vector>

namespace korvel {

void AddRecoveryStrings(std::vector<TStringTableEntry>& strings);

} // namespace korvel
