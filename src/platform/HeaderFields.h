// The "Key: value" header lines of the files Korvel keeps about the user's work (recovery copies,
// records of saves in progress): one field a line, values percent-encoded so that each stays one
// line whatever it holds, an empty line after the last field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Control characters and '%' as %XX; every other byte as it is.
std::string EncodeHeaderValue(std::string_view value);
// nullopt for a broken escape.
std::optional<std::string> DecodeHeaderValue(std::string_view value);

// Sixteen hexadecimal digits.
std::string HexHeaderNumber(uint64_t value);
// Digits of `base` (10 or 16) and nothing else; nullopt otherwise.
std::optional<uint64_t> ParseHeaderNumber(std::string_view text, int base);

// Reads the line at `pos` and moves `pos` past it: a field (its key and value), the empty line
// that ends the header, a line cut short (no line break), or a line that is no field.
enum class THeaderLine { Field, End, Cut, Broken };
THeaderLine ReadHeaderLine(std::string_view contents, size_t& pos, std::string_view& key, std::string_view& value);

} // namespace korvel
