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
    EXPECT_NE(DetectEncoding("\xC0\x80"), TTextEncoding::Utf8);                // overlong
    EXPECT_NE(DetectEncoding("\xED\xA0\x80"), TTextEncoding::Utf8);            // surrogate
    EXPECT_NE(DetectEncoding("\xD0"), TTextEncoding::Utf8);                    // truncated
}

TEST(TextCodec, Utf8IsJudgedTheSameAtEveryPlaceInTheText) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"\xD0\xBF", true},          {"\xC2\x80", true},          {"\xDF\xBF", true},
        {"\xE2\x80\x94", true},      {"\xF0\x9D\x84\x9E", true}, {"\xD0", false},
        {"\xBF", false},              {"\xC0\x80", false},         {"\xC1\xBF", false},
        {"\xED\xA0\x80", false},     {"\xF4\x90\x80\x80", false}, {"\xD0\xD0\xBF", false},
        {"\xD0\xBF\xBF", false},     {"\xE2\x80", false},         {"\xF8\x88\x80\x80\x80", false},
    };
    // Inside ASCII and runs of Cyrillic, at every offset across the sixteen-byte stretches.
    const std::string cyrillic = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    for (const Case& c : cases) {
        for (size_t offset = 0; offset < 40; ++offset) {
            for (const std::string& before : {std::string(offset, 'a'), cyrillic + std::string(offset, 'a'),
                                              std::string(offset % 2, 'a') + cyrillic + cyrillic.substr(0, offset & ~size_t{1})}) {
                const std::string text = before + c.bytes + cyrillic + "mov";
                ASSERT_EQ(IsValidUtf8(text), c.valid) << testing::PrintToString(text);
                ASSERT_EQ(IsValidUtf8(before + c.bytes), c.valid) << "at the end: " << testing::PrintToString(text);
            }
        }
    }
}

TEST(TextCodec, AsciiRunsAreSkippedToTheFirstHighByte) {
    const std::string text = std::string(21, 'a') + "\x80" + std::string(3, 'b') + "\xFF";
    EXPECT_EQ(FindNonAscii(text, 0), 21u);
    EXPECT_EQ(FindNonAscii(text, 21), 21u);
    EXPECT_EQ(FindNonAscii(text, 22), 25u);
    EXPECT_EQ(FindNonAscii(text, 26), text.size());
    EXPECT_EQ(FindNonAscii("", 0), 0u);
}

TEST(TextCodec, CodePagesDecodeCyrillicAndEveryByteRoundTrips) {
    struct Case {
        TTextEncoding encoding;
        const char* bytes;
        const char32_t* text;
    };
    const Case cases[] = {
        {TTextEncoding::Windows1251, "\xEF\xF0\xE8\xA8\xB9", U"приЁ№"},
        {TTextEncoding::Cp866, "\x8F\xE0\xA8\xA2\xA5\xE2\xF0\xF1\xFC\xC9\xCD\xBB", U"ПриветЁё№╔═╗"},
        {TTextEncoding::Koi8R, "\xF0\xD2\xC9\xD7\xC5\xD4\xB3\xA3\x80\xBF", U"ПриветЁё─©"},
    };
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)));
        EXPECT_EQ(Decode(c.encoding, c.bytes), c.text);
        EXPECT_EQ(Encode(c.encoding, c.text), c.bytes);
        const std::u32string all = Decode(c.encoding, allBytes);
        EXPECT_EQ(Encode(c.encoding, all), allBytes);
        EXPECT_EQ(FindUnencodable(c.encoding, all), std::nullopt);
        for (int b = 0; b < 256; ++b) {
            for (int other = 0; other < b; ++other) ASSERT_NE(all[b], all[other]) << "bytes " << b << " and " << other;
        }
    }
}

TEST(TextCodec, ExactEncodingRefusesWhatTheEncodingCannotHold) {
    struct Case {
        TTextEncoding encoding;
        const char32_t* text;
        std::optional<size_t> unencodable;
    };
    const Case cases[] = {
        {TTextEncoding::Utf8, U"a€я𝄞", std::nullopt},
        {TTextEncoding::Windows1251, U"mov ах, 'я€'", std::nullopt},
        {TTextEncoding::Windows1251, U"ok ╔", 3},
        {TTextEncoding::Cp866, U"рамка ╔═╗ №", std::nullopt},
        {TTextEncoding::Cp866, U"цена 5€", 6},
        {TTextEncoding::Koi8R, U"ёЁ ÷ ©", std::nullopt},
        {TTextEncoding::Koi8R, U"«да»", 0},
        {TTextEncoding::Cp866, U"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)));
        const std::u32string_view text = c.text;
        EXPECT_EQ(FindUnencodable(c.encoding, text), c.unencodable);
        if (c.unencodable) {
            try {
                EncodeExactly(c.encoding, text);
                ADD_FAILURE() << "no error";
            } catch (const TUnencodableCharacterError& error) {
                EXPECT_EQ(error.Character(), text[*c.unencodable]);
                EXPECT_EQ(error.Encoding(), c.encoding);
                EXPECT_NE(std::string(error.what()).find(CharacterCode(text[*c.unencodable])), std::string::npos);
            }
        } else {
            EXPECT_EQ(Decode(c.encoding, EncodeExactly(c.encoding, text)), text);
        }
    }
    EXPECT_EQ(CharacterCode(U'€'), "U+20AC");
    EXPECT_EQ(CharacterCode(U'𝄞'), "U+1D11E");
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
    for (TTextEncoding encoding : AllEncodings) {
        const std::string name(EncodingName(encoding));
        EXPECT_EQ(EncodingByName(name), encoding) << name;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(EncodingByName(lower), encoding) << lower;
    }
    EXPECT_EQ(EncodingByName("KOI7"), std::nullopt);
    EXPECT_EQ(EncodingName(TTextEncoding::Cp866), "CP866");
    EXPECT_EQ(EncodingName(TTextEncoding::Koi8R), "KOI8-R");
}

} // namespace
} // namespace korvel
