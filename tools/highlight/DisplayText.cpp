#include "DisplayText.h"

#include "TextCodec.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel {

namespace {

// A control character as a terminal shows it: caret notation for C0 and DEL, a code for C1.
std::string VisibleEscape(char32_t control) {
    if (control < 0x20) return std::string{'^', static_cast<char>('@' + control)};
    if (control == 0x7F) return "^?";
    constexpr char hex[] = "0123456789ABCDEF";
    return std::string("<U+00") + hex[(control >> 4) & 15] + hex[control & 15] + '>';
}

bool IsC1(char32_t character) { return character >= 0x80 && character < 0xA0; }

} // namespace

TDisplayText::TDisplayText(bool utf8, bool html) : utf8_(utf8), html_(html) {
    const auto set = [this](unsigned char byte, std::string_view text) {
        bytes_[byte].Length = static_cast<uint8_t>(text.size());
        text.copy(bytes_[byte].Text, text.size());
    };
    const auto controlText = [html](char32_t control) {
        return html ? std::string("&#xFFFD;") : VisibleEscape(control);
    };
    for (char32_t control = 0x80; control < 0xA0; ++control) c1Text_[control - 0x80] = controlText(control);
    for (int byte = 0; byte < 0x20; ++byte) {
        if (byte != '\t') set(static_cast<unsigned char>(byte), controlText(static_cast<char32_t>(byte)));
    }
    set(0x7F, controlText(0x7F));
    if (utf8) {
        bytes_[0xC2].Length = LeadOfC1;
    } else {
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char32_t character = Decode(TTextEncoding::Windows1251, std::string(1, static_cast<char>(byte)))[0];
            std::string encoded;
            if (IsC1(character)) {
                encoded = c1Text_[character - 0x80];
            } else {
                AppendEncoded(TTextEncoding::Utf8, character, encoded);
            }
            set(static_cast<unsigned char>(byte), encoded);
        }
    }
    if (html) {
        set('&', "&amp;");
        set('<', "&lt;");
        set('>', "&gt;");
        set('"', "&quot;");
    }
}

size_t TDisplayText::SkipPlain(std::string_view bytes, size_t pos) const {
#if defined(__SSE2__)
    // Sixteen bytes a step, the last step overlapping the one before: the common case of a line
    // of UTF-8 with nothing to show otherwise costs a few instructions.
    if (utf8_ && !html_ && bytes.size() >= 16) {
        const auto specialMask = [&bytes](size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
            const __m128i control = _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                                     _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block));
            const __m128i special = _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F)),
                                                                       _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xC2)))));
            return static_cast<unsigned>(_mm_movemask_epi8(special));
        };
        while (pos < bytes.size()) {
            const size_t at = std::min(pos, bytes.size() - 16);
            const unsigned mask = specialMask(at) >> (pos - at);
            if (mask != 0) return pos + static_cast<size_t>(__builtin_ctz(mask));
            pos = at + 16;
        }
        return pos;
    }
#endif
    while (pos < bytes.size() && bytes_[static_cast<unsigned char>(bytes[pos])].Length == 0) ++pos;
    return pos;
}

void TDisplayText::Append(TOutputBuffer& out, std::string_view bytes) const {
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Bytes that stay as they are go in one piece.
        const size_t plainEnd = SkipPlain(bytes, pos);
        out.Append(bytes.substr(pos, plainEnd - pos));
        if (plainEnd == bytes.size()) return;
        const TByteText& text = bytes_[static_cast<unsigned char>(bytes[plainEnd])];
        if (text.Length != LeadOfC1) {
            out.Append(std::string_view(text.Text, text.Length));
            pos = plainEnd + 1;
            continue;
        }
        // U+0080 to U+009F are C2 80 to C2 9F; any other C2 starts a printable character.
        const unsigned char next = plainEnd + 1 < bytes.size() ? static_cast<unsigned char>(bytes[plainEnd + 1]) : 0;
        if (next >= 0x80 && next < 0xA0) {
            out.Append(c1Text_[next - 0x80]);
            pos = plainEnd + 2;
        } else {
            out.Append(bytes.substr(plainEnd, 1));
            pos = plainEnd + 1;
        }
    }
}

std::string NameAsUtf8(std::string_view name) {
    return IsValidUtf8(name) ? std::string(name) : Encode(TTextEncoding::Utf8, Decode(TTextEncoding::Utf8, name));
}

} // namespace korvel
