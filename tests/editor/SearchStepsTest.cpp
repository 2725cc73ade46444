// The searches over lines in steps: a step's work is bounded in bytes even within a line of
// megabytes, and the results of a search in steps are those of a search at once and of the
// plain list of a line's matches, from any place and in both directions.
#include "TextSearch.h"

#include "LineMatches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvel {
namespace {

constexpr TTextEncoding Utf8 = TTextEncoding::Utf8;

// A matcher that notes the most of a line it was asked to look through at once.
class TRecordingMatcher final : public ILineMatcher {
public:
    explicit TRecordingMatcher(const ILineMatcher& inner) : inner_(inner) {}
    int FindInRange(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const override {
        Largest = std::max(Largest, std::min(to, static_cast<int>(line.size())) - from);
        return inner_.FindInRange(line, from, to, matches);
    }
    mutable int Largest = 0;

private:
    const ILineMatcher& inner_;
};

// Three short lines around one of a megabyte, whose matches come close and repeat ("aa" in runs of a's).
void LoadLongLineText(TTextLines& lines) {
    std::string longLine;
    for (int i = 0; longLine.size() < 1'000'000; ++i) longLine += std::string(1 + i % 5, 'a') + (i % 7 == 0 ? "\xD0\xBF" : " ");
    lines.LoadFromBytes("aa\naaa\n" + longLine + "\naa a");
}

TEST(SearchStepsTest, ALongLineIsCountedAPieceAtATime) {
    TTextLines lines;
    LoadLongLineText(lines);
    const TLiteralMatcher aa(U"aa", Utf8, {});
    std::vector<TTextPos> expected;
    for (int line = 0; line < lines.Count(); ++line) {
        for (const TLineMatch& match : test::Matches(aa, lines[line])) expected.push_back({line, match.Start});
    }
    const TRecordingMatcher recording(aa);
    TMatchCount count(lines, recording);
    int steps = 0;
    while (!count.Advance(1)) ++steps;
    EXPECT_LE(recording.Largest, SearchPieceBytes);
    EXPECT_GT(steps, 1'000'000 / SearchPieceBytes);
    ASSERT_EQ(count.Total(), static_cast<int64_t>(expected.size()));
    // The place of a match among all, counted again from a note within the long line.
    recording.Largest = 0;
    for (size_t index = 0; index < expected.size(); index += expected.size() / 97) {
        EXPECT_EQ(count.CountBefore(expected[index]), static_cast<int64_t>(index)) << index;
        EXPECT_EQ(count.CountBefore({expected[index].Line, expected[index].Byte + 1}), static_cast<int64_t>(index + 1));
    }
    EXPECT_LE(recording.Largest, SearchPieceBytes);
    EXPECT_EQ(count.CountBefore(lines.EndPos()), count.Total());
}

TEST(SearchStepsTest, NextAndPreviousInAStepPerPieceAreThoseOfTheMatchList) {
    TTextLines lines;
    LoadLongLineText(lines);
    const TLiteralMatcher aa(U"aa", Utf8, {});
    const TRecordingMatcher recording(aa);
    std::vector<TTextRange> all;
    for (int line = 0; line < lines.Count(); ++line) {
        for (const TLineMatch& match : test::Matches(aa, lines[line])) all.push_back({{line, match.Start}, {line, match.End}});
    }
    const int longLength = static_cast<int>(lines[2].size());
    // From the end of a match, as after one was found, and from the start of another.
    for (const TTextPos from : {TTextPos{0, 0}, all[5].End, all[all.size() / 2].End, all[all.size() / 2].Start,
                                TTextPos{2, longLength}, TTextPos{3, 0}, all.back().End}) {
        for (const TSearchDirection direction : {TSearchDirection::Forward, TSearchDirection::Backward}) {
            SCOPED_TRACE(testing::Message() << "from " << from.Line << ":" << from.Byte << (direction == TSearchDirection::Forward ? " forward" : " backward"));
            std::optional<TTextRange> expected;
            bool wrapped = false;
            if (direction == TSearchDirection::Forward) {
                const auto it = std::find_if(all.begin(), all.end(), [&](const TTextRange& match) { return match.Start >= from; });
                wrapped = it == all.end();
                expected = wrapped ? all.front() : *it;
            } else {
                const auto it = std::find_if(all.rbegin(), all.rend(), [&](const TTextRange& match) { return match.Start < from; });
                wrapped = it == all.rend();
                expected = wrapped ? all.back() : *it;
            }
            recording.Largest = 0;
            TSearchRun run(lines, recording, from, direction);
            while (!run.Advance(1)) {}
            ASSERT_TRUE(run.Hit().has_value());
            EXPECT_EQ(run.Hit()->Range, *expected);
            EXPECT_EQ(run.Hit()->Wrapped, wrapped);
            EXPECT_LE(recording.Largest, SearchPieceBytes);
            EXPECT_EQ(FindMatch(lines, aa, from, direction)->Range, *expected);
        }
    }
    // A search through all of it for what is not there ends, in steps too.
    const TLiteralMatcher none(U"b", Utf8, {});
    TSearchRun run(lines, none, {2, 100}, TSearchDirection::Forward);
    int steps = 0;
    while (!run.Advance(1)) ++steps;
    EXPECT_FALSE(run.Hit().has_value());
    EXPECT_GE(steps, 1'000'000 / SearchPieceBytes);
}

} // namespace
} // namespace korvel
