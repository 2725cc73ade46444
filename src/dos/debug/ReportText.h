// Small pieces of reading the text reports the DOS tools write (listings and maps): fixed
// columns laid out with tabs, hexadecimal fields, words separated by blanks.
#pragma once

#include "BlankText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::debuginfo {

// The line with its tabs turned into blanks up to the next multiple of eight, as DOS printed it,
// so that fields can be found by their columns.
std::string ExpandTabs(std::string_view line);

// The words of the text, split at runs of blanks.
std::vector<std::string_view> SplitWords(std::string_view text);

// The value of hexadecimal digits (no prefix, no suffix, at most eight); nullopt for anything else.
std::optional<uint32_t> ParseHex(std::string_view digits);

// The value of decimal digits (at most nine); nullopt for anything else.
std::optional<uint32_t> ParseDecimal(std::string_view digits);

// "SSSS:OOOO" (hexadecimal) as its two parts.
struct THexPair {
    uint32_t First = 0;
    uint32_t Second = 0;
};
std::optional<THexPair> ParseHexPair(std::string_view text);

// The text with its letters in upper case (ASCII only, as the tools compare names).
std::string UpperCase(std::string_view text);

} // namespace korvel::debuginfo
