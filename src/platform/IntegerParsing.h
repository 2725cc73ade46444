// The one integer syntax that rules files and profile (INI) files share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvel {

// Parses a 32-bit signed integer: leading spaces, an optional '+' or '-', then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow the digits. A decimal
// value must lie in the int32 range; a hexadecimal one may use all 32 bits ("$FFFFFFFF" is -1).
// Anything else, the empty text included, gives no value.
std::optional<int32_t> ParseInteger32(std::string_view text);

} // namespace korvel
