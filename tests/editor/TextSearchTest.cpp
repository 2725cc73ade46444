// The text search without Qt: what a literal text matches in a line of each encoding, the next and
// previous match with wrapping, counting in slices, replacement templates, and replacing many
// ranges as one undo step.
#include "TextSearch.h"

#include "CharacterCase.h"
#include "EditorModel.h"
#include "LineMatches.h"
#include "MarkedText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel {
namespace {

std::string Utf8Of(std::u32string_view text) { return Encode(TTextEncoding::Utf8, text); }

using test::Marked;
using test::Matches;
using test::ParseMarked;

constexpr TTextEncoding Utf8 = TTextEncoding::Utf8;
constexpr TTextEncoding Cp1251 = TTextEncoding::Windows1251;

struct TLiteralCase {
    const char* What;
    TTextEncoding Encoding;
    std::string Line;
    std::u32string Needle;
    TSearchOptions Options;
    std::vector<TLineMatch> Expected;
};

TEST(TextSearchTest, LiteralTextMatchesTheCharactersShownInEveryEncoding) {
    const TSearchOptions anyCase{false, false};
    const TSearchOptions exactCase{true, false};
    const TSearchOptions words{false, true};
    const TLiteralCase cases[] = {
        {"ASCII, any case", Utf8, "MOV ax, mov bx", U"mov", anyCase, {{0, 3}, {8, 11}}},
        {"ASCII, case matters", Utf8, "MOV ax, mov bx", U"mov", exactCase, {{8, 11}}},
        {"matches do not overlap", Utf8, "aaaaa", U"aa", anyCase, {{0, 2}, {2, 4}}},
        {"whole words", Utf8, "mov movsb @mov _mov mov", U"mov", words, {{0, 3}, {11, 14}, {20, 23}}},
        {"a word end that is no word character is free", Utf8, "x, y,z", U", ", words, {{1, 3}}},
        {"Cyrillic folds in UTF-8", Utf8, "Привет ПРИВЕТ привет", U"пРИвет", anyCase, {{0, 12}, {13, 25}, {26, 38}}},
        {"Cyrillic case matters", Utf8, "Привет ПРИВЕТ привет", U"привет", exactCase, {{26, 38}}},
        // "Ёжик ёжик ЁЖИК" in Windows-1251: one byte a letter, Ё and ё are 0xA8 and 0xB8.
        {"Cyrillic folds in Windows-1251", Cp1251, "\xA8\xE6\xE8\xEA \xB8\xE6\xE8\xEA \xA8\xC6\xC8\xCA", U"ёжик",
         anyCase, {{0, 4}, {5, 9}, {10, 14}}},
        {"Windows-1251 whole words", Cp1251, "\xEF\xF0\xE8 \xEF\xF0\xE8\xE2\xE5\xF2", U"при", words, {{0, 3}}},
        {"a character the code page lacks matches nothing", Cp1251, "caf? cafe", U"café", anyCase, {}},
        {"Kelvin sign folds to k", Utf8, "\xE2\x84\xAA" "elvin", U"kelvin", anyCase, {{0, 8}}},
        {"a stray byte shows as U+FFFD and matches it", Utf8, "\xA9\xC3\xA9", U"\uFFFD", anyCase, {{0, 1}}},
        {"no match inside a character", Utf8, "\xC3\xA9", U"\uFFFD", anyCase, {}},
        {"the empty text matches nothing", Utf8, "abc", U"", anyCase, {}},
    };
    for (const TLiteralCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TLiteralMatcher matcher(c.Needle, c.Encoding, c.Options, IsWordLetter);
        EXPECT_EQ(Matches(matcher, c.Line), c.Expected);
    }
}

TEST(TextSearchTest, FoldingAndWordLettersCoverTheScriptsOfTheCodePages) {
    EXPECT_EQ(FoldCase(U'Q'), U'q');
    EXPECT_EQ(FoldCase(U'Ё'), U'ё');
    EXPECT_EQ(FoldCase(U'Я'), U'я');
    EXPECT_EQ(FoldCase(U'Ґ'), U'ґ');
    EXPECT_EQ(FoldCase(U'Ω'), U'ω');
    EXPECT_EQ(FoldCase(U'ς'), U'σ');
    EXPECT_EQ(FoldCase(U'Ä'), U'ä');
    EXPECT_EQ(FoldCase(U'×'), U'×');
    EXPECT_EQ(FoldCase(U'ß'), U'ß');
    for (const char32_t letter : {U'a', U'Z', U'_', U'7', U'ж', U'Ё', U'é', U'λ', U'中'}) EXPECT_TRUE(IsWordLetter(letter));
    for (const char32_t other : {U' ', U',', U'@', U'«', U'—', U'№', U'×', U'\uFFFD'}) EXPECT_FALSE(IsWordLetter(other));
}

// A document of LF-separated lines.
struct TDocument {
    explicit TDocument(std::string_view text, TTextEncoding encoding = Utf8) {
        lines.LoadFromBytes(text);
        lines.SetEncoding(encoding);
    }
    TTextLines lines;
};

struct TFindCase {
    const char* What;
    TTextPos From;
    TSearchDirection Direction;
    std::optional<TSearchHit> Expected;
};

TEST(TextSearchTest, NextAndPreviousMatchesWrapAtTheEndsOfTheText) {
    const TDocument document("one\ntwo one\nthree one");
    const TLiteralMatcher matcher(U"one", Utf8, {});
    constexpr auto Forward = TSearchDirection::Forward;
    constexpr auto Backward = TSearchDirection::Backward;
    const auto hit = [](int line, int start, bool wrapped) {
        return TSearchHit{{{line, start}, {line, start + 3}}, wrapped};
    };
    const TFindCase cases[] = {
        {"a match at the position", {0, 0}, Forward, hit(0, 0, false)},
        {"next line", {0, 1}, Forward, hit(1, 4, false)},
        {"past the last match: from the top", {2, 7}, Forward, hit(0, 0, true)},
        {"previous, on an earlier line", {1, 4}, Backward, hit(0, 0, false)},
        {"previous, on the same line", {2, 9}, Backward, hit(2, 6, false)},
        {"before the first match: from the bottom", {0, 0}, Backward, hit(2, 6, true)},
    };
    for (const TFindCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::optional<TSearchHit> found = FindMatch(document.lines, matcher, c.From, c.Direction);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->Range, c.Expected->Range);
        EXPECT_EQ(found->Wrapped, c.Expected->Wrapped);
        // In slices of one line the search ends the same way.
        TSearchRun run(document.lines, matcher, c.From, c.Direction);
        int slices = 0;
        while (!run.Advance(1)) ++slices;
        EXPECT_LE(slices, document.lines.Count() + 1);
        EXPECT_EQ(run.Hit()->Range, found->Range);
    }

    // The only match, found again from just after it, and a text with none.
    const TDocument single("ab ab");
    const TLiteralMatcher ab(U"b a", Utf8, {});
    EXPECT_EQ(FindMatch(single.lines, ab, {0, 2}, Forward)->Range, (TTextRange{{0, 1}, {0, 4}}));
    EXPECT_TRUE(FindMatch(single.lines, ab, {0, 2}, Forward)->Wrapped);
    EXPECT_FALSE(FindMatch(document.lines, ab, {1, 0}, Backward).has_value());
}

TEST(TextSearchTest, CountInSlicesGivesTheTotalAndThePlaceOfEveryMatch) {
    // Lines with 0, 1 or 2 matches, over several stretches of counted lines.
    std::string text;
    std::vector<TTextPos> matches;
    for (int line = 0; line < 3000; ++line) {
        std::string lineText;
        for (int i = 0; i < line % 3; ++i) {
            matches.push_back({line, static_cast<int>(lineText.size())});
            lineText += "jmp ";
        }
        text += lineText + "nop\n";
    }
    const TDocument document(text);
    const TLiteralMatcher matcher(U"JMP", Utf8, {});
    TMatchCount count(document.lines, matcher);
    int slices = 0;
    while (!count.Advance(1000)) ++slices;
    EXPECT_GT(slices, 10);
    ASSERT_EQ(count.Total(), static_cast<int64_t>(matches.size()));
    for (size_t index : {size_t{0}, size_t{1}, size_t{700}, size_t{1365}, matches.size() - 1}) {
        EXPECT_EQ(count.CountBefore(matches[index]), static_cast<int64_t>(index));
    }
    EXPECT_EQ(count.CountBefore(document.lines.EndPos()), count.Total());
}

TEST(TextSearchTest, ReplacementTemplatesCopyGroupsAndRefuseWhatTheEncodingLacks) {
    // A matcher whose groups are fixed, to see what the template takes from them.
    class TGroupsMatcher final : public ILineMatcher {
    public:
        int FindInRange(std::string_view, int, int to, std::vector<TLineMatch>&) const override { return to; }
        void GroupsOf(std::string_view, TLineMatch match, std::vector<TLineMatch>& groups) const override {
            groups = {match, {0, 3}, {4, 6}};
        }
    } matcher;
    const std::string line = "mov ax, 1";
    const TLineMatch match{0, 6};
    const auto expand = [&](std::u32string_view text, bool withGroups, TTextEncoding encoding = Utf8) {
        return TReplacementTemplate(text, withGroups, encoding).Expand(line, match, matcher);
    };
    // With groups only \0-\9, $0-$9, \t, \n, \\ and $$ mean something; all else stays as typed.
    const std::pair<std::u32string_view, std::string_view> withGroups[] = {
        {U"$2 \\1", "ax mov"},
        {U"[\\0]\\t$$\\\\$9", "[mov ax]\t$\\"},  // no group 9: nothing
        {U"a\\nb", "a\nb"},
        {U"'$'", "'$'"},
        {U"C:\\dir\\$1", "C:\\dir\\mov"},
        {U"$x \\x \\$ $\\ \\T \\N", "$x \\x \\$ $\\ \\T \\N"},
        {U"$$1 \\\\1 \\\\n", "$1 \\1 \\n"},
        {U"$", "$"},
        {U"\\", "\\"},
    };
    for (const auto& [text, expected] : withGroups) EXPECT_EQ(expand(text, true), expected) << Utf8Of(text);
    EXPECT_EQ(expand(U"$2 \\1 \\n", false), "$2 \\1 \\n");
    EXPECT_EQ(expand(U"a\r\nb", false), "ab");
    EXPECT_EQ(expand(U"ж", false, Cp1251), "\xE6");
    try {
        expand(U"é€ée", false, Cp1251);
        FAIL() << "no error";
    } catch (const TUnencodableTextError& error) {
        EXPECT_EQ(error.Characters(), U"é");  // each once; the euro sign is in the code page
        EXPECT_EQ(error.Encoding(), Cp1251);
    }
    EXPECT_TRUE(EncodingHolds(Cp1251, U'?'));
    EXPECT_FALSE(EncodingHolds(Cp1251, U'é'));
    EXPECT_TRUE(EncodingHolds(Utf8, U'é'));
}

// The matcher against the plainest search there is: decode the line into characters, fold them,
// and compare at every character from the left, over many random lines of Latin and Cyrillic
// letters in both cases, characters that fold across scripts, and bytes no character starts with.
TEST(TextSearchTest, LiteralMatchesAreThoseOfACharacterByCharacterSearch) {
    struct TPiece {
        std::u32string Shown;
        std::string Stray;  // for a piece of bytes no character starts with (shown as U+FFFD each)
    };
    const std::vector<TPiece> pieces{
        {U"a", ""}, {U"A", ""}, {U"b", ""}, {U"k", ""}, {U"s", ""}, {U" ", ""}, {U"_", ""}, {U",", ""},
        {U"п", ""}, {U"П", ""}, {U"ё", ""}, {U"Ё", ""}, {U"я", ""}, {U"\u212A", ""}, {U"\u017F", ""},
        {U"\u00E9", ""}, {U"\u20AC", ""}, {U"\U0001D11E", ""}, {U"", "\xD0"}, {U"", "\xBF"}, {U"", "\xFF"},
    };
    uint32_t seed = 12345;
    const auto random = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (const TTextEncoding encoding : {Utf8, Cp1251}) {
        for (int round = 0; round < 1500; ++round) {
            // A line of pieces this encoding can show, and its characters with where they start.
            // Every other line from three pieces alone, so that matches come close and repeat.
            const auto choices = static_cast<uint32_t>(round % 2 == 0 ? 3 : pieces.size());
            std::string line;
            for (int i = 0, length = static_cast<int>(random(12)); i < length; ++i) {
                const TPiece& piece = pieces[random(choices)];
                if (!piece.Stray.empty()) {
                    if (encoding == Utf8) line += piece.Stray;
                } else if (EncodingHolds(encoding, piece.Shown[0])) {
                    line += Encode(encoding, piece.Shown);
                }
            }
            std::u32string shown;
            std::vector<int> starts;
            for (size_t pos = 0; pos < line.size();) {
                starts.push_back(static_cast<int>(pos));
                shown.push_back(DecodeNext(encoding, line, pos));
            }
            starts.push_back(static_cast<int>(line.size()));
            // A needle from the line itself (most of the time), in a case of its own.
            std::u32string needle;
            const size_t from = random(static_cast<uint32_t>(shown.size() + 1));
            for (size_t i = from, length = 1 + random(3); i < shown.size() && needle.size() < length; ++i) {
                needle.push_back(random(2) == 0 ? shown[i] : FoldCase(shown[i]));
            }
            if (random(5) == 0) needle.assign(1, U'k');
            const TSearchOptions options{random(2) == 0, random(2) == 0};

            const auto compared = [&](char32_t c) { return options.MatchCase ? c : FoldCase(c); };
            std::vector<TLineMatch> expected;
            for (size_t i = 0; !needle.empty() && i + needle.size() <= shown.size();) {
                bool same = true;
                for (size_t k = 0; k < needle.size() && same; ++k) same = compared(shown[i + k]) == compared(needle[k]);
                const size_t end = i + needle.size();
                const bool freeLeft = i == 0 || !IsWordLetter(shown[i]) || !IsWordLetter(shown[i - 1]);
                const bool freeRight = end == shown.size() || !IsWordLetter(shown[end - 1]) || !IsWordLetter(shown[end]);
                if (same && (!options.WholeWords || (freeLeft && freeRight))) {
                    expected.push_back({starts[i], starts[end]});
                    i = end;
                } else {
                    ++i;
                }
            }
            const TLiteralMatcher matcher(needle, encoding, options, IsWordLetter);
            ASSERT_EQ(Matches(matcher, line), expected)
                << "round " << round << ", line of " << line.size() << " bytes, needle of " << needle.size();
        }
    }
}

struct TReplaceCase {
    const char* Before;
    std::vector<TTextReplacement> Replacements;
    const char* After;
};

TEST(TextSearchTest, ReplacingRangesIsOneUndoStepAndKeepsTheSelectionAroundThem) {
    const auto at = [](int line, int start, int end, std::string bytes) {
        return TTextReplacement{{{line, start}, {line, end}}, std::move(bytes)};
    };
    const TReplaceCase cases[] = {
        {"^mov ax, mov bx|", {at(0, 0, 3, "push"), at(0, 8, 11, "push")}, "^push ax, push bx|"},
        {"mo|v ax", {at(0, 0, 3, "x")}, "x| ax"},
        {"a|b\nab", {at(0, 0, 1, "zz"), at(1, 0, 1, "")}, "zz|b\nb"},
        {"ab\nx^y|z", {at(0, 0, 2, "A"), at(1, 0, 1, "XX")}, "A\nXX^y|z"},
        // Empty ranges are insertions; a caret at one stays before what is put in.
        {"|ab\ncd", {at(0, 0, 0, "; "), at(1, 0, 0, "; ")}, "|; ab\n; cd"},
        // Line breaks in a replacement make new lines.
        {"a|b\nab", {at(0, 0, 1, "x\ny")}, "x\ny|b\nab"},
        {"^ab ab|\ncd", {at(0, 0, 2, "1\n2"), at(0, 3, 5, "3\n4\n5")}, "^1\n2 3\n4\n5|\ncd"},
        {"ab ab\nc^d|", {at(0, 0, 0, "\n"), at(0, 2, 3, "\n"), at(1, 0, 1, "e\n")}, "\nab\nab\ne\n^d|"},
    };
    for (const TReplaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + "  ->  " + c.After);
        TEditorModel model;
        const test::TMarkedText marked = ParseMarked(c.Before);
        model.Lines().LoadFromBytes(marked.Text);
        model.SetSelection(marked.Anchor, marked.Caret);
        model.ReplaceRanges(c.Replacements);
        EXPECT_EQ(Marked(model), c.After);
        EXPECT_EQ(model.UndoCount(), 1);
        model.Undo();
        EXPECT_EQ(Marked(model), c.Before);
        model.Redo();
        EXPECT_EQ(Marked(model), c.After);
    }

    // Ranges out of order, across lines or outside the text change nothing.
    TEditorModel model;
    model.Lines().LoadFromBytes("abc\ndef");
    const std::vector<TTextReplacement> bad[] = {
        {at(0, 2, 3, "x"), at(0, 0, 1, "y")},
        {{{{0, 1}, {1, 1}}, "x"}},
        {at(0, 2, 4, "x")},
        {at(2, 0, 0, "x")},
    };
    for (const std::vector<TTextReplacement>& replacements : bad) {
        EXPECT_THROW(model.ReplaceRanges(replacements), std::invalid_argument);
        EXPECT_EQ(model.Lines().Text(), "abc\ndef");
        EXPECT_EQ(model.UndoCount(), 0);
    }
}

TEST(TextSearchTest, ReplaceAllTouchesOnlyMatchesWhollyInsideTheRange) {
    TEditorModel model;
    model.Lines().LoadFromBytes("\xEF\xF0\xE8 \xEF\xF0\xE8\n\xEF\xF0\xE8 x");  // "при при / при x" in Windows-1251
    model.Lines().SetEncoding(Cp1251);
    const TLiteralMatcher matcher(U"ПРИ", Cp1251, {});
    const TReplacementTemplate replacement(U"для", false, Cp1251);
    // From inside the first match to the end of the second line's match.
    const std::vector<TTextReplacement> planned =
        PlanReplacements(model.Lines(), matcher, {{0, 1}, {1, 3}}, replacement);
    ASSERT_EQ(planned.size(), 2u);
    model.ReplaceRanges(planned);
    EXPECT_EQ(model.Lines().Text(), "\xEF\xF0\xE8 \xE4\xEB\xFF\n\xE4\xEB\xFF x");
}

} // namespace
} // namespace korvel
