#include "ToolText.h"

#include "LineSplitting.h"
#include "TextCodec.h"

namespace korvel {

namespace {

constexpr char32_t ControlPictures = 0x2400; // U+2400 stands for NUL, U+241F for 1Fh
constexpr char32_t DeletePicture = 0x2421;

void AppendReadable(std::string_view dosBytes, std::u32string& text) {
    for (char32_t c : Decode(TTextEncoding::Cp866, dosBytes)) {
        if (c < 0x20 && c != U'\t') c += ControlPictures;
        if (c == 0x7F) c = DeletePicture;
        text.push_back(c);
    }
}

} // namespace

std::u32string ReadableToolText(std::string_view dosBytes) {
    std::u32string text;
    text.reserve(dosBytes.size());
    AppendReadable(dosBytes, text);
    return text;
}

std::u32string ReadableToolOutput(std::string_view dosBytes) {
    std::u32string text;
    text.reserve(dosBytes.size());
    TLineCursor lines(dosBytes);
    std::string_view line;
    bool first = true;
    while (lines.Next(line)) {
        if (!first) text.push_back(U'\n');
        first = false;
        AppendReadable(line, text);
    }
    return text;
}

} // namespace korvel
