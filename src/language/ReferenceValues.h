// The values of a reference file's fields and headers, as the reader reads them: numbers,
// processors, flag effects, service numbers and links. Each parser answers nothing for a value
// it does not accept, so that the reader can name the line.
#pragma once

#include "ReferenceEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The text cut at blanks, empty pieces left out.
std::vector<std::string_view> BlankSeparatedPieces(std::string_view text);
// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

// A number as the files write an interrupt or a register's value: hexadecimal with an "h" after
// it ("21h", "0Ah"), else decimal ("9"). Empty when malformed or above `maximum`.
std::optional<unsigned> ParseReferenceNumber(std::string_view text, unsigned maximum);
// "8086", "186" ... "586", "8087", "287", "387".
std::optional<TProcessor> ProcessorNamed(std::string_view text);
// "none", or "X=v" items: a letter of kFlagLetters and 0, 1, * (by the result) or ? (undefined).
// On a refusal `problem` says why.
std::optional<TFlagEffects> ParseFlags(std::string_view text, std::string& problem);
// "AH=09h" or "AX=4C00h" into the service's AH (and AL).
bool ParseRegisterValue(std::string_view text, TServiceNumber& number);
// One item of "see:": "INT 21h AH=09h", "KIND WORD" or "WORD".
std::optional<TReferenceLink> ParseLink(std::string_view text);

} // namespace korvel
