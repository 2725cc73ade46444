#include "ScreenText.h"

#include "CodePages.h"
#include "TextCodec.h"

#include <array>

namespace korvel {

namespace {

// The pictures of 00h to 1Fh, as the PC's character set draws them.
constexpr std::array<char32_t, 32> ControlGlyphs{
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

std::string RowText(const TScreenRow& row, bool raw) {
    std::string text;
    size_t end = 0; // the length without trailing blanks
    for (const TScreenCell& cell : row) {
        const uint8_t byte = cell.Character;
        if (raw) {
            text += byte == 0 ? ' ' : static_cast<char>(byte);
        } else {
            AppendEncoded(TTextEncoding::Utf8, ScreenGlyph(byte), text);
        }
        if (byte != ' ' && byte != 0) end = text.size();
    }
    text.resize(end);
    return text;
}

} // namespace

char32_t ScreenGlyph(uint8_t byte) {
    if (byte < ControlGlyphs.size()) return ControlGlyphs[byte];
    if (byte == 0x7F) return U'\u2302';
    if (byte < 0x80) return byte;
    return (*CodePageTable(TTextEncoding::Cp866))[byte - 0x80];
}

std::string ScreenText(const std::deque<TScreenRow>& scrolledOff, const TScreenSnapshot& screen, bool raw) {
    std::string text;
    size_t end = 0; // the length without blank lines at the end
    const auto addRow = [&](const TScreenRow& row) {
        const std::string line = RowText(row, raw);
        text += line;
        text += '\n';
        if (!line.empty()) end = text.size();
    };
    for (const TScreenRow& row : scrolledOff) addRow(row);
    for (const TScreenRow& row : screen.Rows) addRow(row);
    text.resize(end);
    return text;
}

} // namespace korvel
