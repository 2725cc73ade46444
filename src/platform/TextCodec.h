// Conversion between a document's bytes and the characters shown and typed. A text is UTF-8 when
// its bytes are valid UTF-8, otherwise the Cyrillic code page Windows-1251, in which Windows
// editors save Russian text. Only display and typing convert; documents are kept as bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

enum class TTextEncoding { Utf8, Windows1251 };

// The name an encoding is stored and shown by ("UTF-8", "Windows-1251"), and back; names compare
// without regard to ASCII case.
std::string_view EncodingName(TTextEncoding encoding);
std::optional<TTextEncoding> EncodingByName(std::string_view name);

bool IsValidUtf8(std::string_view bytes);

// UTF-8 for valid UTF-8 (pure ASCII and the empty text included), else Windows-1251.
TTextEncoding DetectEncoding(std::string_view bytes);

// Decodes the character that starts at `pos` and moves `pos` past it. A byte that does not start a
// valid UTF-8 sequence decodes, alone, as U+FFFD.
char32_t DecodeNext(TTextEncoding encoding, std::string_view bytes, size_t& pos);

std::u32string Decode(TTextEncoding encoding, std::string_view bytes);

// Appends the bytes of one character; a character the code page lacks becomes '?'.
void AppendEncoded(TTextEncoding encoding, char32_t character, std::string& out);

std::string Encode(TTextEncoding encoding, std::u32string_view text);

} // namespace korvel
