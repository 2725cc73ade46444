#include "TextCodec.h"

#include "AsciiCase.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace korvel {

namespace {

// Characters of the bytes 0x80 to 0xFF. 0x98 is unassigned and stands for U+0098, so that every
// byte decodes and encodes back to itself.
constexpr std::array<char16_t, 128> Windows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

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

bool IsValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Plain ASCII, most of any source file, eight bytes at a time.
        if (uint64_t word = 0; pos + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + pos, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        // Two-byte characters (Cyrillic among them) need no decoding to be known valid.
        if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < bytes.size() &&
            (static_cast<unsigned char>(bytes[pos + 1]) & 0xC0) == 0x80) {
            pos += 2;
            continue;
        }
        char32_t ignored = 0;
        const size_t length = Utf8SequenceLength(bytes, pos, ignored);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

TTextEncoding DetectEncoding(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Windows1251;
}

char32_t DecodeNext(TTextEncoding encoding, std::string_view bytes, size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
    if (encoding == TTextEncoding::Windows1251) {
        ++pos;
        return lead < 0x80 ? lead : Windows1251High[lead - 0x80];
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
    if (encoding == TTextEncoding::Windows1251) {
        for (size_t i = 0; i < Windows1251High.size(); ++i) {
            if (Windows1251High[i] == character) {
                out.push_back(static_cast<char>(0x80 + i));
                return;
            }
        }
        out.push_back('?');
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

} // namespace korvel
