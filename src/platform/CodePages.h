// The 8-bit Cyrillic code pages: the character of every byte from 0x80 up (the lower half is
// ASCII in all of them), and the way back. Every byte has a character of its own, so bytes decode
// and encode back to themselves in each code page.
#pragma once

#include "TextCodec.h"

#include <array>
#include <optional>

namespace korvel {

using TCodePageTable = std::array<char16_t, 128>;

// The upper half of a single-byte encoding's table; nullptr for UTF-8.
const TCodePageTable* CodePageTable(TTextEncoding encoding);

// The byte of `character` in the code page, nullopt when the code page lacks it.
std::optional<unsigned char> CodePageByte(TTextEncoding encoding, char32_t character);

} // namespace korvel
