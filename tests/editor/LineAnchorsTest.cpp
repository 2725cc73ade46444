// Long lines laid out from anchors: every answer equals the whole line's layout, before and after
// edits anywhere in the line.
#include "LineAnchors.h"

#include <gtest/gtest.h>

#include <random>

namespace korvel {
namespace {

// Tabs, two- and four-byte characters and bytes that start no valid sequence, mixed.
std::string LongLine(std::mt19937& random) {
    const std::string pieces[] = {"mov ax, 1", "\t", "\xD0\xBF\xD1\x80", "\xF0\x9F\x98\x80", "\x80", "\xE2\x82", " ", "x"};
    std::string line;
    while (line.size() < 3 * static_cast<size_t>(LongLineBytes)) line += pieces[random() % std::size(pieces)];
    return line;
}

void ExpectLikeTheWholeLine(TLineAnchors& anchors, const TTextLines& lines, int line, std::mt19937& random) {
    const std::string_view text = lines[line];
    const TLineLayout whole(text, lines.Encoding());
    for (int probe = 0; probe < 60; ++probe) {
        const int index = std::uniform_int_distribution<int>(0, whole.CharCount())(random);
        const int byte = whole.CharByte(index);
        ASSERT_EQ(anchors.ColumnOfByte(line, byte), whole.CharColumn(index)) << "byte " << byte;

        const TLineLayout part = anchors.AroundBytes(line, byte, byte + 1);
        const int partIndex = part.CharAtByte(byte);
        EXPECT_EQ(part.CharByte(partIndex), byte);
        EXPECT_EQ(part.CharColumn(partIndex), whole.CharColumn(index));
        if (index < whole.CharCount()) {
            EXPECT_EQ(part.Char(partIndex), whole.Char(index));
        }

        const int column = std::uniform_int_distribution<int>(0, whole.Width() + 5)(random);
        for (const bool roundDown : {false, true}) {
            const TLineLayout around = anchors.AroundColumns(line, column, column + 1);
            EXPECT_EQ(around.CharByte(around.CharAtColumn(column, roundDown)), whole.CharByte(whole.CharAtColumn(column, roundDown)))
                << "column " << column;
            EXPECT_EQ(around.ReachesLineEnd() && column > around.Width(), column > whole.Width());
        }
    }
}

TEST(LineAnchors, PartsOfALongLineLayOutAsTheWholeLineBeforeAndAfterEdits) {
    std::mt19937 random(11);
    for (const TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Windows1251}) {
        TTextLines lines;
        TLineAnchors anchors(lines);
        lines.LoadFromBytes("short\n" + LongLine(random) + "\n" + LongLine(random));
        lines.SetEncoding(encoding);
        for (int edit = 0; edit < 40; ++edit) {
            const int line = std::uniform_int_distribution<int>(1, lines.Count() - 1)(random);
            ExpectLikeTheWholeLine(anchors, lines, line, random);
            // An edit anywhere, which may join or split characters around it.
            const int length = static_cast<int>(lines[line].size());
            const int at = std::uniform_int_distribution<int>(0, length)(random);
            if (random() % 2 == 0) {
                lines.Delete({line, at}, {line, std::min(length, at + static_cast<int>(random() % 6))});
            } else {
                const std::string inserted[] = {"\xBF", "\t", "\xD0", "ab", "\xF0\x9F"};
                lines.Insert({line, at}, TTextFragment::SingleLine(inserted[random() % std::size(inserted)]));
            }
        }
        ExpectLikeTheWholeLine(anchors, lines, 1, random);
        EXPECT_EQ(anchors.ColumnOfByte(0, 5), 5) << "a short line is laid out whole";
        // The other encoding counts other characters.
        lines.SetEncoding(encoding == TTextEncoding::Utf8 ? TTextEncoding::Windows1251 : TTextEncoding::Utf8);
        ExpectLikeTheWholeLine(anchors, lines, 1, random);
    }
}

TEST(LineAnchors, AnEditRightAfterAnAnchorThatJoinsACharacterAcrossItMovesTheAnchor) {
    // The first anchor falls on the "x" after a cut sequence, whose bytes are two characters; an
    // inserted last byte makes them one character with the byte at the anchor.
    const std::string line = std::string(TLineAnchors::AnchorSpacing - 2, 'a') + "\xE2\x82x" + std::string(LongLineBytes, 'b');
    TTextLines lines;
    TLineAnchors anchors(lines);
    lines.LoadFromBytes(line);
    lines.SetEncoding(TTextEncoding::Utf8);  // not valid UTF-8 as a whole, but read as such
    ASSERT_EQ(anchors.AtByte(0, TLineAnchors::AnchorSpacing), (TLineAnchor{TLineAnchors::AnchorSpacing, TLineAnchors::AnchorSpacing}));
    lines.Insert({0, TLineAnchors::AnchorSpacing}, TTextFragment::SingleLine("\xAC"));
    EXPECT_EQ(anchors.ColumnOfByte(0, TLineAnchors::AnchorSpacing + 1), TLineAnchors::AnchorSpacing - 1);
    EXPECT_EQ(anchors.ColumnOfByte(0, static_cast<int>(lines[0].size())), DisplayWidth(lines[0], TTextEncoding::Utf8));
}

} // namespace
} // namespace korvel
