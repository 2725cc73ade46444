#include "TextCodec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace korvel {
namespace {

TEST(TextCodec, DetectsUtf8OnlyForValidSequences) {
    EXPECT_EQ(DetectEncoding(""), TTextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding("mov ax, bx"), TTextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding("\xD0\xBF\xD1\x80\xD0\xB8"), TTextEncoding::Utf8); // "при"
    EXPECT_EQ(DetectEncoding("\xEF\xF0\xE8"), TTextEncoding::Windows1251);     // "при" in 1251
    EXPECT_EQ(DetectEncoding("\xC0\x80"), TTextEncoding::Windows1251);         // overlong
    EXPECT_EQ(DetectEncoding("\xED\xA0\x80"), TTextEncoding::Windows1251);     // surrogate
    EXPECT_EQ(DetectEncoding("\xD0"), TTextEncoding::Windows1251);             // truncated
}

TEST(TextCodec, Windows1251DecodesCyrillicAndEveryByteRoundTrips) {
    EXPECT_EQ(Decode(TTextEncoding::Windows1251, "\xEF\xF0\xE8\xA8\xB9"), U"приЁ№");
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    EXPECT_EQ(Encode(TTextEncoding::Windows1251, Decode(TTextEncoding::Windows1251, allBytes)), allBytes);
}

TEST(TextCodec, Utf8RoundTripsAndUnmappableCharactersBecomeQuestionMarks) {
    const std::u32string text = U"mov ax, 'Привет' ; € 𝄞";
    EXPECT_EQ(Decode(TTextEncoding::Utf8, Encode(TTextEncoding::Utf8, text)), text);
    EXPECT_EQ(Encode(TTextEncoding::Windows1251, U"a€я𝄞"), "a\x88\xFF?");
}

TEST(TextCodec, InvalidUtf8BytesDecodeOneByOne) {
    size_t pos = 0;
    const std::string bytes = "\xD0x";
    EXPECT_EQ(DecodeNext(TTextEncoding::Utf8, bytes, pos), U'\uFFFD');
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(DecodeNext(TTextEncoding::Utf8, bytes, pos), U'x');
}

TEST(TextCodec, EveryEncodingIsFoundByItsNameInAnyCase) {
    for (TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Windows1251}) {
        const std::string name(EncodingName(encoding));
        EXPECT_EQ(EncodingByName(name), encoding) << name;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(EncodingByName(lower), encoding) << lower;
    }
    EXPECT_EQ(EncodingByName("KOI7"), std::nullopt);
}

} // namespace
} // namespace korvel
