/*
 * Checks TLineLayout and the free character functions against hand-traced lines. It covers each
 * character's byte offset, column and code point, and tab stops at multiples of eight. It covers
 * mapping columns and bytes back to characters, and caret steps over malformed UTF-8. It also
 * checks UTF-16 counts and offsets, both on fixed lines and on pseudo-random lines of ASCII runs
 * mixed with multi-byte and broken sequences.
 */
#include "LineLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {
namespace {

TEST(LineLayoutTest, TabsReachTheNextMultipleOfEightAndEveryCharacterTakesOneColumn) {
    // "a<tab>пр<tab>x": the Cyrillic letters are two bytes each in UTF-8, one in Windows-1251.
    const TLineLayout utf8("a\t\xD0\xBF\xD1\x80\tx", TTextEncoding::Utf8);
    EXPECT_EQ(utf8.CharCount(), 6);
    const int utf8Bytes[] = {0, 1, 2, 4, 6, 7, 8};
    const int columns[] = {0, 1, 8, 9, 10, 16, 17};
    // Both arrays have one entry more than the six characters: index 6 is the line's end, at byte
    // 8 and column 17, just after the x at column 16.
    for (int i = 0; i <= utf8.CharCount(); ++i) {
        EXPECT_EQ(utf8.CharByte(i), utf8Bytes[i]) << i;
        EXPECT_EQ(utf8.CharColumn(i), columns[i]) << i;
    }
    EXPECT_EQ(utf8.Char(2), U'\u043F');

    // The same two letters as single bytes give the same columns, so a character's column does not
    // depend on how many bytes it takes.
    const TLineLayout cp1251("a\t\xEF\xF0\tx", TTextEncoding::Windows1251);
    EXPECT_EQ(cp1251.CharCount(), 6);
    EXPECT_EQ(cp1251.Char(2), U'\u043F');
    for (int i = 0; i <= cp1251.CharCount(); ++i) EXPECT_EQ(cp1251.CharColumn(i), columns[i]) << i;
}

TEST(LineLayoutTest, ColumnsMapToTheNearestCharacterBoundaryAndBytesToTheirCharacter) {
    const TLineLayout layout("a\t\xD0\xBF", TTextEncoding::Utf8);  // columns 0, 1..8, 8
    struct TCase {
        int Column;
        bool RoundDown;
        int Char;
    };
    // Column 4 is three columns past the tab's start at 1 and four before its end at 8, so it goes
    // to character 1. Column 5 is nearer 8, so it goes to character 2 unless rounding down.
    // Columns past the end and below zero clamp to 3 and 0.
    const TCase cases[] = {{0, false, 0}, {1, false, 1}, {4, false, 1}, {5, false, 2}, {5, true, 1},
                           {8, false, 2}, {9, false, 3}, {40, false, 3}, {-3, false, 0}};
    for (const TCase& c : cases) EXPECT_EQ(layout.CharAtColumn(c.Column, c.RoundDown), c.Char) << c.Column;
    EXPECT_EQ(layout.CharAtByte(3), 2);  // inside the two-byte letter
    EXPECT_EQ(layout.ColumnOfByte(4), 9);
}

TEST(LineLayoutTest, CaretStepsNeverSplitASequenceAndLoneBytesAreCharactersOfTheirOwn) {
    // "п", a stray continuation byte, an emoji, a truncated sequence at the end.
    const std::string line = "\xD0\xBF\x80\xF0\x9F\x98\x80\xE2\x82";
    // The stray byte and each byte of the truncated sequence stand alone, so the five characters
    // end at bytes 2, 3, 7, 8 and 9.
    const int forward[] = {0, 2, 3, 7, 8, 9};
    int byte = 0;
    for (size_t i = 1; i < std::size(forward); ++i) {
        byte = NextCharBoundary(line, byte, TTextEncoding::Utf8);
        EXPECT_EQ(byte, forward[i]);
    }
    for (size_t i = std::size(forward) - 1; i > 0; --i) {
        EXPECT_EQ(PreviousCharBoundary(line, forward[i], TTextEncoding::Utf8), forward[i - 1]);
    }
    EXPECT_EQ(CharCount(line, TTextEncoding::Utf8), 5);
    // Six units: the emoji takes a surrogate pair and each other character takes one.
    EXPECT_EQ(Utf16Length(line, TTextEncoding::Utf8), 6);
    EXPECT_EQ(ByteAtUtf16Offset(line, 3, TTextEncoding::Utf8), 3) << "inside the surrogate pair";
    EXPECT_EQ(ByteAtUtf16Offset(line, 4, TTextEncoding::Utf8), 7);
    EXPECT_EQ(PreviousCharBoundary(line, 5, TTextEncoding::Windows1251), 4);
}

// Counting and finding UTF-16 offsets skip ASCII many bytes at a time: wherever the other
// characters fall among the ASCII, they agree with going character by character.
TEST(LineLayoutTest, Utf16CountsAndOffsetsAgreeWithACharacterWalkWhereverTheAsciiRunsEnd) {
    const std::string pieces[] = {"a", "mov ax, bx ", "\xD0\xBF", "\xF0\x9F\x98\x80", "\x80", "\xE2\x82", "0123456789abcdef"};
    uint32_t seed = 3;
    for (int round = 0; round < 200; ++round) {
        std::string line;
        for (int i = 0; i < round % 23; ++i) {
            seed = seed * 1103515245u + 12345u;
            line += pieces[(seed >> 16) % std::size(pieces)];
        }
        SCOPED_TRACE(::testing::PrintToString(line));
        // Character by character: where each UTF-16 offset lands.
        std::vector<int> byteAt;  // by offset
        int64_t units = 0;
        for (int byte = 0; byte < static_cast<int>(line.size()); byte = NextCharBoundary(line, byte, TTextEncoding::Utf8)) {
            const int next = NextCharBoundary(line, byte, TTextEncoding::Utf8);
            const int width = Utf16Length(line.substr(static_cast<size_t>(byte), static_cast<size_t>(next - byte)), TTextEncoding::Utf8);
            for (int unit = 0; unit < width; ++unit) byteAt.push_back(byte);
            units += width;
        }
        byteAt.push_back(static_cast<int>(line.size()));
        EXPECT_EQ(CountText(line, TTextEncoding::Utf8).Utf16Units, units);
        EXPECT_EQ(CountText(line, TTextEncoding::Utf8).Chars, CharCount(line, TTextEncoding::Utf8));
        // Offsets past the last unit must clamp to the line's end, which byteAt holds at index
        // units.
        for (int64_t offset = 0; offset <= units + 1; ++offset) {
            const int expected = byteAt[static_cast<size_t>(std::min(offset, units))];
            ASSERT_EQ(ByteAtUtf16Offset(line, offset, TTextEncoding::Utf8), expected) << offset;
        }
        // Koi8R has one byte per unit, so offset 5 is byte 5, or the line's end on lines shorter
        // than that.
        EXPECT_EQ(ByteAtUtf16Offset(line, 5, TTextEncoding::Koi8R), std::min<int>(5, static_cast<int>(line.size())));
    }
}

} // namespace
} // namespace korvel
