#include "TextCodec.h"

#include "AsciiCase.h"
#include "CodePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Length of the valid UTF-8 sequence at `pos`, or 0 when none starts there.
size_t Utf8SequenceLength(std::string_view bytes, size_t pos, char32_t& decoded) {
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        decoded = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; value = lead & 0x1F; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; value = lead & 0x0F; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; value = lead & 0x07; minimum = 0x10000; }
    else return 0;
    if (pos + length > bytes.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    decoded = value;
    return length;
}

struct TEncodingNaming {
    TTextEncoding Encoding;
    std::string_view Name;
};

constexpr TEncodingNaming EncodingNames[] = {
    {TTextEncoding::Utf8, "UTF-8"},
    {TTextEncoding::Windows1251, "Windows-1251"},
    {TTextEncoding::Cp866, "CP866"},
    {TTextEncoding::Koi8R, "KOI8-R"},
};

} // namespace

std::string_view EncodingName(TTextEncoding encoding) {
    for (const TEncodingNaming& naming : EncodingNames) {
        if (naming.Encoding == encoding) return naming.Name;
    }
    return "UTF-8";
}

std::optional<TTextEncoding> EncodingByName(std::string_view name) {
    for (const TEncodingNaming& naming : EncodingNames) {
        if (EqualsIgnoringCase(naming.Name, name)) return naming.Encoding;
    }
    return std::nullopt;
}

size_t FindNonAscii(std::string_view bytes, size_t from) {
    constexpr uint64_t HighBits = 0x8080808080808080ULL;
    size_t pos = from;
#if defined(__SSE2__)
    for (; pos + sizeof(__m128i) <= bytes.size(); pos += sizeof(__m128i)) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + pos));
        if (const int high = _mm_movemask_epi8(chunk); high != 0) {
            return pos + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
        }
    }
#endif
    for (; pos + sizeof(uint64_t) <= bytes.size(); pos += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & HighBits) != 0) break;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
    return pos;
}

namespace {

#if defined(__SSE2__)
// Passes sixteen bytes at a time over text that is ASCII and whole two-byte sequences (Cyrillic
// and the other letters of two bytes), all valid. Stops at the first stretch it cannot vouch
// for, at the start of a sequence there, or at the text's last sixteen bytes.
size_t SkipAsciiAndTwoByteRuns(std::string_view bytes, size_t pos) {
    const __m128i belowLead = _mm_set1_epi8(-63);         // 0xC1: leads of two bytes are above
    const __m128i aboveLead = _mm_set1_epi8(-32);         // 0xE0: and below
    const __m128i continuationEnd = _mm_set1_epi8(-64);   // 0xC0: continuation bytes are below
    unsigned carry = 0;  // the last chunk ended with a lead: this one starts with its continuation
    for (; pos + sizeof(__m128i) <= bytes.size(); pos += sizeof(__m128i)) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + pos));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
        if (high == 0 && carry == 0) continue;
        const auto continuations = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(continuationEnd, chunk)));
        const auto leads = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(chunk, belowLead), _mm_cmpgt_epi8(aboveLead, chunk))));
        if (continuations != (((leads << 1) | carry) & 0xFFFF) || (high & ~(leads | continuations)) != 0) break;
        carry = leads >> 15;
    }
    return pos - carry;
}
#endif

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
#if defined(__SSE2__)
        pos = SkipAsciiAndTwoByteRuns(bytes, pos);
#endif
        // The stretch that stopped the fast pass (or the text's end), the careful way.
        const size_t stretchEnd = std::min(bytes.size(), pos + 16);
        while (pos < stretchEnd) {
            if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
                ++pos;
                continue;
            }
            char32_t ignored = 0;
            const size_t length = Utf8SequenceLength(bytes, pos, ignored);
            if (length == 0) return false;
            pos += length;
        }
    }
    return true;
}

char32_t DecodeNext(TTextEncoding encoding, std::string_view bytes, size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
    if (const TCodePageTable* table = CodePageTable(encoding)) {
        ++pos;
        return lead < 0x80 ? lead : (*table)[lead - 0x80];
    }
    char32_t decoded = ReplacementCharacter;
    const size_t length = Utf8SequenceLength(bytes, pos, decoded);
    pos += length == 0 ? 1 : length;
    return length == 0 ? ReplacementCharacter : decoded;
}

std::u32string Decode(TTextEncoding encoding, std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) text.push_back(DecodeNext(encoding, bytes, pos));
    return text;
}

void AppendEncoded(TTextEncoding encoding, char32_t character, std::string& out) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
        return;
    }
    if (IsSingleByte(encoding)) {
        out.push_back(static_cast<char>(CodePageByte(encoding, character).value_or('?')));
        return;
    }
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) character = ReplacementCharacter;
    if (character < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    } else if (character < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (character >> 12)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (character >> 18)));
        out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
}

std::string Encode(TTextEncoding encoding, std::u32string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char32_t character : text) AppendEncoded(encoding, character, bytes);
    return bytes;
}

bool CanEncode(TTextEncoding encoding, char32_t character) {
    if (character < 0x80) return true;
    if (IsSingleByte(encoding)) return CodePageByte(encoding, character).has_value();
    return character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

std::optional<size_t> FindUnencodable(TTextEncoding encoding, std::u32string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!CanEncode(encoding, text[i])) return i;
    }
    return std::nullopt;
}

std::string CharacterCode(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

TUnencodableCharacterError::TUnencodableCharacterError(char32_t character, TTextEncoding encoding, int line)
    : std::runtime_error("The character " + CharacterCode(character) + " has no place in " +
                         std::string(EncodingName(encoding)) +
                         (line >= 0 ? " (line " + std::to_string(line + 1) + ")" : std::string())),
      character_(character),
      encoding_(encoding),
      line_(line) {}

std::string EncodeExactly(TTextEncoding encoding, std::u32string_view text) {
    if (const std::optional<size_t> bad = FindUnencodable(encoding, text)) {
        throw TUnencodableCharacterError(text[*bad], encoding);
    }
    return Encode(encoding, text);
}

} // namespace korvel
