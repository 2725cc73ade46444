// Conversion between a document's bytes and the characters shown and typed. A document's bytes are
// UTF-8 or one of the 8-bit Cyrillic code pages: Windows-1251 (Windows editors), CP866 (DOS, where
// a TASM program's messages print) and KOI8-R (older Unix). Only display and typing convert;
// documents are kept as bytes.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel {

enum class TTextEncoding { Utf8, Windows1251, Cp866, Koi8R };

// Every encoding, in the order menus list them.
inline constexpr TTextEncoding AllEncodings[] = {TTextEncoding::Utf8, TTextEncoding::Windows1251,
                                                 TTextEncoding::Cp866, TTextEncoding::Koi8R};

// The name an encoding is stored and shown by ("UTF-8", "Windows-1251", "CP866", "KOI8-R"), and
// back; names compare without regard to ASCII case.
std::string_view EncodingName(TTextEncoding encoding);
std::optional<TTextEncoding> EncodingByName(std::string_view name);

// One byte a character, whatever the character (every encoding but UTF-8).
inline bool IsSingleByte(TTextEncoding encoding) { return encoding != TTextEncoding::Utf8; }

bool IsValidUtf8(std::string_view bytes);

// The index of the first byte from 0x80 up at or after `from`, or the text's size; reads sixteen
// bytes at a time where the processor can, since source text is mostly ASCII.
size_t FindNonAscii(std::string_view bytes, size_t from);

// UTF-8 for valid UTF-8 (pure ASCII and the empty text included); otherwise the encoding in which
// the text reads as the most likely Russian (EncodingDetection.h).
TTextEncoding DetectEncoding(std::string_view bytes);

// Decodes the character that starts at `pos` and moves `pos` past it. A byte that does not start a
// valid UTF-8 sequence decodes, alone, as U+FFFD.
char32_t DecodeNext(TTextEncoding encoding, std::string_view bytes, size_t& pos);

std::u32string Decode(TTextEncoding encoding, std::string_view bytes);

// Whether the encoding has a place for the character (UTF-8 holds every scalar value).
bool CanEncode(TTextEncoding encoding, char32_t character);
// The index of the first character of `text` that the encoding cannot hold, nullopt when it
// holds them all.
std::optional<size_t> FindUnencodable(TTextEncoding encoding, std::u32string_view text);

// Appends the bytes of one character; a character the code page lacks becomes '?'. Text a user
// typed goes through EncodeExactly instead, which never loses a character.
void AppendEncoded(TTextEncoding encoding, char32_t character, std::string& out);

std::string Encode(TTextEncoding encoding, std::u32string_view text);

// A character that an encoding has no place for, met while text was being encoded for a document;
// `line` is the document's line that holds it, -1 for text on its way in.
class TUnencodableCharacterError : public std::runtime_error {
public:
    TUnencodableCharacterError(char32_t character, TTextEncoding encoding, int line = -1);
    char32_t Character() const { return character_; }
    TTextEncoding Encoding() const { return encoding_; }
    int Line() const { return line_; }

private:
    char32_t character_;
    TTextEncoding encoding_;
    int line_;
};

// As Encode, but a character the encoding cannot hold throws TUnencodableCharacterError.
std::string EncodeExactly(TTextEncoding encoding, std::u32string_view text);

// "U+20AC", as characters are named in messages.
std::string CharacterCode(char32_t character);

} // namespace korvel
