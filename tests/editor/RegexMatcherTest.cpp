// The search's Qt side and what it is checked against: regular expressions over lines of each
// encoding (byte ranges, groups, whole words, bad patterns), and letter case and word letters
// compared with Qt's own character tables over the scripts they claim to cover.
#include "RegexMatcher.h"

#include <QRegularExpression>

#include "CharacterCase.h"
#include "LineMatches.h"

#include <QChar>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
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
        {"lines end at ^ and $", Utf8, "mov mov", "^mov|mov$", {true, false}, {{0, 3}, {4, 7}}},
        // Empty matches count; after one the search moves on a character.
        {"empty and longer matches", Utf8, "axxb", "x*", {true, false}, {{0, 0}, {1, 3}, {3, 3}, {4, 4}}},
        {"the start of a line", Utf8, "mov", "^", {true, false}, {{0, 0}}},
        {"the end of a line", Utf8, "mov", "$", {true, false}, {{3, 3}}},
        {"the empty line", Utf8, "", "^", {true, false}, {{0, 0}}},
        {"word boundaries", Utf8, "mov ax", "\\b", {true, false}, {{0, 0}, {3, 3}, {4, 4}, {6, 6}}},
        {"lookahead", Utf8, "mov ax, ax", "(?=ax)", {true, false}, {{4, 4}, {8, 8}}},
        {"word boundaries in a code page", Cp1251, "\xEF\xF0\xE8 \xE2", "\\b", {true, false}, {{0, 0}, {3, 3}, {4, 4}, {5, 5}}},
        {"moving on past a character of two UTF-16 units", Utf8, "a\xF0\x9D\x84\x9E" "b", "x*", {true, false},
         {{0, 0}, {1, 1}, {5, 5}, {6, 6}}},
        {"whole words", Utf8, "movsb mov @mov", "mov", {true, true}, {{6, 9}, {11, 14}}},
        {"whole words try the longer alternative", Utf8, "movsb mov", "mov|movsb", {true, true}, {{0, 5}, {6, 9}}},
        {"whole words try the shorter match", Utf8, "movs mov", "movs?", {true, true}, {{0, 4}, {5, 8}}},
        {"whole words: a word end that is no word character is free", Utf8, "x, y,z", ",\\s?", {true, true}, {{1, 3}, {4, 5}}},
        {"whole words in a code page", Cp1251, "\xEF\xF0\xE8\xE2\xE5\xF2 \xEF\xF0\xE8", "\xD0\xBF\xD1\x80\xD0\xB8\\w*?", {false, true},
         {{0, 6}, {7, 10}}},
        {"whole words after a quoted end", Utf8, "a.b a.bc", "\\Qa.b", {true, true}, {{0, 3}}},
        {"whole words after a comment", Utf8, "movsb mov", "(?x) mov (?:sb)? # the string moves", {true, true}, {{0, 5}, {6, 9}}},
        {"whole words after start-of-pattern items", Utf8, "movsb mov", "(*UCP)(*NO_JIT)movs?", {true, true}, {{6, 9}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TRegexMatcher matcher(QString::fromUtf8(c.Pattern), c.Encoding, c.Options, IsWordLetter);
        EXPECT_EQ(Matches(matcher, c.Line), c.Expected);
    }
}

// A long line is matched a window at a time. With windows of a few bytes, every line here is
// long: matched in pieces of random sizes, each going on where the one before stopped, it must
// give the matches of the whole line matched at once, for patterns whose matches and lookbehinds
// fit in the windows' limits.
TEST(RegexMatcherTest, PiecesOfALineInSmallWindowsMatchAsTheWholeLine) {
    const TRegexWindows tiny{0, 8, 3, 24};
    const char* const patterns[] = {
        "mov", "\\bmov\\b", "a{1,3}", "x*", "^", "$", "\\b", "(?<=,)\\s?\\w{1,3}", "ab|a", "a|ab",
        "mov(?!\\s*ax)", "(?<!m)ov", "[\xD0\xBFx]+?", "\\w{2,4}$", ".{1,5}", "(a)(x)?b", "\\s*,\\s*",
    };
    const char* const pieces[] = {"mov", " ", "ax", ",", "a", "x", "b", "\t", "\xD0\xBF", "\xF0\x9D\x84\x9E", "ov"};
    uint32_t seed = 2024;
    const auto random = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        for (int i = 0, count = static_cast<int>(random(24)); i < count; ++i) line += pieces[random(std::size(pieces))];
        const char* pattern = patterns[random(std::size(patterns))];
        const TSearchOptions options{random(2) == 0, random(3) == 0};
        const TRegexMatcher whole(QString::fromUtf8(pattern), Utf8, options, IsWordLetter);
        const TRegexMatcher windowed(QString::fromUtf8(pattern), Utf8, options, IsWordLetter, tiny);
        std::vector<TLineMatch> inPieces;
        for (int from = 0; from <= static_cast<int>(line.size());) {
            from = windowed.FindInRange(line, from, from + 1 + static_cast<int>(random(10)), inPieces);
        }
        ASSERT_EQ(inPieces, Matches(whole, line)) << "round " << round << ": /" << pattern << "/ on \"" << line << "\"";
    }
}

// Whole words mean the same to a regular expression as to a literal text, in every script the
// code pages hold, with word characters of the editor's own (here '@' and '?' are, as in TASM).
TEST(RegexMatcherTest, WholeWordsAgreeWithTheLiteralSearch) {
    const TWordTest isWordChar = [](char32_t c) { return c == U'@' || c == U'?' || IsWordLetter(c); };
    const char* const pieces[] = {"mov", "MOV", " ", "@", "?", "_", "1", ",", "\xD0\xBF", "\xD0\x9F", "\xC3\xA9", "\xE2\x80\x94", "x"};
    const char* const needles[] = {"mov", "@mov", "mov?", "\xD0\xBF", "\xD0\xBFmov", ", ", "1", "x\xE2\x80\x94"};
    uint32_t seed = 77;
    const auto random = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string line;
        for (int i = 0, count = static_cast<int>(random(16)); i < count; ++i) line += pieces[random(std::size(pieces))];
        const QString needle = QString::fromUtf8(needles[random(std::size(needles))]);
        const TSearchOptions options{random(2) == 0, true};
        const TLiteralMatcher literal(needle.toStdU32String(), Utf8, options, isWordChar);
        const TRegexMatcher regex(QRegularExpression::escape(needle), Utf8, options, isWordChar);
        ASSERT_EQ(Matches(regex, line), Matches(literal, line)) << "round " << round << ": " << needle.toStdString() << " in \"" << line << "\"";
    }
}

// In a long line a match is at most so long: one that would go on is cut there, and the next
// goes on from the cut.
TEST(RegexMatcherTest, AMatchInALongLineIsCutAtTheLongestAMatchMayBe) {
    const TRegexMatcher windowed(QStringLiteral("mov.*"), Utf8, {}, {}, {0, 8, 3, 24});
    const std::string line = "mov " + std::string(100, 'x');
    std::vector<TLineMatch> matches;
    for (int from = 0; from <= static_cast<int>(line.size());) from = windowed.FindInRange(line, from, from + 10, matches);
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches.front().Start, 0);
    EXPECT_LE(matches.front().End, 24 + 3);
    EXPECT_EQ(matches.size(), 1u);  // only the first starts with "mov"
    const TRegexMatcher dots(QStringLiteral(".+"), Utf8, {}, {}, {0, 8, 3, 24});
    matches.clear();
    for (int from = 0; from <= static_cast<int>(line.size());) from = dots.FindInRange(line, from, from + 10, matches);
    for (size_t i = 0; i < matches.size(); ++i) {
        EXPECT_LE(matches[i].End - matches[i].Start, 24 + 3);
        EXPECT_EQ(matches[i].Start, i == 0 ? 0 : matches[i - 1].End);  // the line, match after match
    }
    EXPECT_EQ(matches.back().End, static_cast<int>(line.size()));
}

// F3 from a place where an empty match stands goes on to the next one; Replace all in a range
// takes an empty match at its end only at the end of the text.
TEST(RegexMatcherTest, EmptyMatchesInSearchesAndRanges) {
    TTextLines lines;
    lines.LoadFromBytes("ab\ncd\nef");
    const TRegexMatcher start(QStringLiteral("^"), Utf8, {});
    const TRegexMatcher end(QStringLiteral("$"), Utf8, {});
    constexpr auto Forward = TSearchDirection::Forward;
    constexpr auto Backward = TSearchDirection::Backward;
    struct TCase {
        const TRegexMatcher* Matcher;
        TTextPos From;
        TSearchDirection Direction;
        bool SkipEmptyAtFrom;
        TTextPos Expected;
        bool Wrapped;
    };
    const TCase cases[] = {
        {&start, {0, 0}, Forward, false, {0, 0}, false},  // as one types: the place itself
        {&start, {0, 0}, Forward, true, {1, 0}, false},   // F3 on from it
        {&start, {0, 1}, Forward, true, {1, 0}, false},
        {&start, {2, 0}, Forward, true, {0, 0}, true},
        {&start, {1, 0}, Backward, false, {0, 0}, false},
        {&start, {0, 0}, Backward, false, {2, 0}, true},
        {&end, {0, 2}, Forward, true, {1, 2}, false},
        {&end, {2, 2}, Forward, true, {0, 2}, true},
        {&end, {1, 2}, Backward, false, {0, 2}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From.Line << ":" << c.From.Byte);
        const std::optional<TSearchHit> hit = FindMatch(lines, *c.Matcher, c.From, c.Direction, c.SkipEmptyAtFrom);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->Range, (TTextRange{c.Expected, c.Expected}));
        EXPECT_EQ(hit->Wrapped, c.Wrapped);
    }
    // The only empty match is found again after going round.
    TTextLines one;
    one.LoadFromBytes("ab");
    const std::optional<TSearchHit> again = FindMatch(one, start, {0, 0}, Forward, true);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Range, (TTextRange{{0, 0}, {0, 0}}));
    EXPECT_TRUE(again->Wrapped);

    const auto starts = [&](const TRegexMatcher& matcher, TTextRange range) {
        std::vector<TTextPos> found;
        for (const TTextRange& match : MatchesWithin(lines, matcher, range)) found.push_back(match.Start);
        return found;
    };
    EXPECT_EQ(starts(start, {{0, 0}, {2, 0}}), (std::vector<TTextPos>{{0, 0}, {1, 0}}));  // two whole lines
    EXPECT_EQ(starts(start, {{0, 1}, {2, 1}}), (std::vector<TTextPos>{{1, 0}, {2, 0}}));
    EXPECT_EQ(starts(end, {{0, 0}, lines.EndPos()}), (std::vector<TTextPos>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(starts(end, {{0, 0}, {1, 2}}), (std::vector<TTextPos>{{0, 2}}));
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
