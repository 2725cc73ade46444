// The search's Qt side and what it is checked against: regular expressions over lines of each
// encoding (byte ranges, groups, whole words, bad patterns), and letter case and word letters
// compared with Qt's own character tables over the scripts they claim to cover.
#include "RegexMatcher.h"

#include "CharacterCase.h"
#include "LineMatches.h"

#include <QChar>

#include <gtest/gtest.h>

#include <vector>

namespace korvel {
namespace {

using test::Matches;

constexpr TTextEncoding Utf8 = TTextEncoding::Utf8;
constexpr TTextEncoding Cp1251 = TTextEncoding::Windows1251;

TEST(RegexMatcherTest, MatchesAreByteRangesOfTheCharactersShown) {
    struct TCase {
        const char* What;
        TTextEncoding Encoding;
        std::string Line;
        const char* Pattern;
        TSearchOptions Options;
        std::vector<TLineMatch> Expected;
    };
    const TCase cases[] = {
        // "ПРИВЕТ мир приветствие" in Windows-1251
        {"Cyrillic in a code page, any case", Cp1251, "\xCF\xD0\xC8\xC2\xC5\xD2 \xEC\xE8\xF0 \xEF\xF0\xE8\xE2\xE5\xF2\xF1\xF2\xE2\xE8\xE5",
         "при\\w+", {false, false}, {{0, 6}, {11, 22}}},
        {"case matters", Cp1251, "\xCF\xD0\xC8\xC2\xC5\xD2 \xEF\xF0\xE8", "при", {true, false}, {{7, 10}}},
        {"after a character of two UTF-16 units", Utf8, "\xF0\x9D\x84\x9E mov", "mov", {true, false}, {{5, 8}}},
        {"a character of two units matched", Utf8, "a\xF0\x9D\x84\x9E" "b", "a.b", {true, false}, {{0, 6}}},
        {"empty matches are left out", Utf8, "axxb", "x*", {true, false}, {{1, 3}}},
        {"lines end at ^ and $", Utf8, "mov mov", "^mov|mov$", {true, false}, {{0, 3}, {4, 7}}},
        {"whole words", Utf8, "movsb mov @mov", "mov", {true, true}, {{6, 9}, {11, 14}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TRegexMatcher matcher(QString::fromUtf8(c.Pattern), c.Encoding, c.Options, IsWordLetter);
        EXPECT_EQ(Matches(matcher, c.Line), c.Expected);
    }
}

TEST(RegexMatcherTest, GroupsAreByteRangesAndAGroupNotTakenIsEmpty) {
    const TRegexMatcher matcher(QStringLiteral("(\\w+), (\\w+)(;)?"), Utf8, {false, false});
    const std::string line = "\xD0\xBF mov ax, bx";  // "п mov ax, bx"
    const std::vector<TLineMatch> matches = Matches(matcher, line);
    ASSERT_EQ(matches.size(), 1u);
    std::vector<TLineMatch> groups;
    matcher.GroupsOf(line, matches[0], groups);
    EXPECT_EQ(groups, (std::vector<TLineMatch>{{7, 13}, {7, 9}, {11, 13}, {7, 7}}));
    const TReplacementTemplate swap(U"$2, \\1", true, Utf8);
    EXPECT_EQ(swap.Expand(line, matches[0], matcher), "bx, ax");
}

TEST(RegexMatcherTest, APatternQtRefusesIsAnErrorWithItsPlace) {
    try {
        TRegexMatcher matcher(QStringLiteral("mov (ax"), Utf8, {});
        FAIL() << "no error";
    } catch (const TRegexError& error) {
        EXPECT_FALSE(error.Message().isEmpty());
        EXPECT_EQ(error.Offset(), 7);
    }
}

TEST(RegexMatcherTest, FoldingAgreesWithQtOverTheScriptsItCovers) {
    std::vector<char32_t> covered;
    for (char32_t c = 0; c < 0x180; ++c) covered.push_back(c);
    for (char32_t c = 0x370; c < 0x530; ++c) covered.push_back(c);
    for (char32_t c : {U'\u2126', U'\u212A', U'\u212B'}) covered.push_back(c);
    for (const char32_t c : covered) {
        EXPECT_EQ(FoldCase(c), QChar::toCaseFolded(c)) << std::hex << static_cast<uint32_t>(c);
    }
    // The literal search relies on this: no character at or past the limit folds or is folded onto.
    for (char32_t c = 0; c < 0x30000; ++c) {
        EXPECT_EQ(FoldCase(c) < FoldingChangesBelow, c < FoldingChangesBelow) << std::hex << static_cast<uint32_t>(c);
        if (c >= FoldingChangesBelow) {
            EXPECT_EQ(FoldCase(c), c);
        }
    }
    for (char32_t c = 0; c < 0x250; ++c) {
        EXPECT_EQ(IsWordLetter(c), QChar::isLetterOrNumber(c) || c == U'_') << std::hex << static_cast<uint32_t>(c);
    }
}

} // namespace
} // namespace korvel
