// Values as the debugger's panels show them and as the user types them: a variable's elements
// in hexadecimal, in decimal and as characters (code page 866, DOS's), memory as bytes and text,
// and addresses written as a debugger's user writes them.
#pragma once

#include "DebugInfo.h"
#include "Registers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

enum class TValueView { Hex, Decimal, Characters };

// The elements of `bytes` (little-endian words or double words for an `elementSize` of 2 or 4;
// any other size shows as bytes), separated by blanks: "0001 0002", "1 2", or the bytes as text.
// After `maxElements` elements an ellipsis stands for the rest.
std::string FormatValues(std::string_view bytes, int elementSize, TValueView view, size_t maxElements = 16);

// Bytes as "B4 09 BA", and as text: code page 866 in UTF-8, control characters as dots.
std::string HexBytes(std::string_view bytes);
std::string DisplayCharacters(std::string_view bytes);

// What was wrong with a value typed for a variable.
enum class TValueProblem {
    None,
    Empty,        // nothing typed
    NotAValue,    // Item: neither a number nor a quoted string
    TooLarge,     // Item: does not fit the element
    TooMany,      // more elements than the variable holds
    Character,    // Item: a character code page 866 lacks
    Unclosed,     // a quote without its partner
};

struct TParsedValues {
    std::string Bytes;  // the elements from the variable's start, in memory order
    TValueProblem Problem = TValueProblem::None;
    std::string Item;   // the offending item, as typed
};

// Values for a variable of `elementSize`-byte elements and `capacity` bytes, as TASM writes them
// in a DB or DW: numbers separated by blanks or commas (decimal, 0Ah or 0x0A hexadecimal, 101b
// binary, a minus sign for the two's complement), and quoted strings: each character a byte of a
// byte variable, or, in a wider element, a number of its characters ('AB' is 4142h). Typed
// text is UTF-8; the bytes are code page 866.
TParsedValues ParseValues(std::string_view text, int elementSize, uint32_t capacity);

// A memory address as typed: "1234:0010", "ds:si", "es:0100h", a variable's name, or one number
// or register alone (an offset in DS). Numbers are hexadecimal. nullopt when it reads as none.
std::optional<TSegmentedAddress> ParseAddress(std::string_view text, const TRegisters& registers, const TDebugInfo& info);

} // namespace korvel
