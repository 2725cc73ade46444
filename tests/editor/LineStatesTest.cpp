#include "LineStates.h"

#include "FakeHighlighter.h"
#include "LineLayout.h"
#include "RuleHighlighter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace korvel {

namespace {

using test::TFakeHighlighter;
using TRun = TLineStates::TScanRun;

// Lines 0 to 6; the string opened on line 4 closes on line 5.
const char* const Program =
    "mov ax, 1\n"
    "db \"abc\"\n"
    "; comment \"\n"
    "mov bx, 2\n"
    "db \"x\n"
    "y\"\n"
    "int 21h";

class LineStatesTest : public testing::Test {
protected:
    void SetUp() override {
        lines.LoadFromBytes(Program);
        states.SetHighlighter(&highlighter);
        states.SetScanLogging(true);
        states.OnInvalidate = [this](int first, int last) { repaints.push_back({first, last}); };
        states.ClearScanLog();
    }
    std::vector<TLineState> StoredStates() const {
        std::vector<TLineState> result;
        for (int i = 0; i < lines.Count(); ++i) result.push_back(lines.State(i));
        return result;
    }

    TFakeHighlighter highlighter;
    TTextLines lines;
    TLineStates states{lines};
    std::vector<TRun> repaints;
};

TEST_F(LineStatesTest, FullRescanStoresTheStateAfterEveryLine) {
    const TLineState root = &highlighter.Root;
    const TLineState string = &highlighter.String;
    EXPECT_EQ(StoredStates(), (std::vector<TLineState>{root, root, root, root, string, root, root}));
}

struct TEditCase {
    const char* Name;
    std::function<void(TTextLines&)> Edit;
    std::vector<TRun> Scanned;
    std::vector<TRun> Repainted;  // Last -1: to the end of the text
};

TEST_F(LineStatesTest, EachEditRescansUntilTheStatesSettleAndRepaintsItsRange) {
    const TEditCase cases[] = {
        {"a change that keeps the line's end state",
         [](TTextLines& l) { l.Insert({0, 0}, TTextFragment::SingleLine("x")); }, {{0, 0}}, {{0, 0}}},
        {"an opened string runs on until a line ends as before",
         [](TTextLines& l) { l.Insert({0, 0}, TTextFragment::SingleLine("\"")); }, {{0, 2}}, {{0, 2}}},
        {"an unclosed quote rescans to the end of the text",
         [](TTextLines& l) { l.Insert({3, 0}, TTextFragment::SingleLine("\"")); }, {{3, 6}}, {{3, 6}}},
        {"a line break: the shortened line, then the new line up to a settled one",
         [](TTextLines& l) { l.Insert({3, 0}, TTextFragment::FromText("\n", TLineBreak::Lf)); },
         {{3, 3}, {4, 5}}, {{3, 3}, {4, -1}}},
        {"joining the string's lines: the lines after the join first, then the joined line",
         [](TTextLines& l) { l.Delete({4, 5}, {5, 0}); }, {{5, 5}, {4, 5}}, {{5, -1}, {4, 5}}},
        {"deleting the last line rescans nothing for the deletion",
         [](TTextLines& l) { l.Delete({5, 2}, {6, 7}); }, {{5, 5}}, {{6, -1}, {5, 5}}},
        {"appended lines are all scanned, each from a marker",
         [](TTextLines& l) { l.AppendLines({"x", "\"y"}); }, {{7, 9}}, {{7, -1}}},
        {"inserted lines holding markers never stop a rescan early",
         [](TTextLines& l) { l.Insert({1, 0}, TTextFragment::FromText("a\nb\nc\n", TLineBreak::Lf)); },
         {{1, 1}, {2, 5}}, {{1, 1}, {2, -1}}},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        lines.LoadFromBytes(Program);
        states.ClearScanLog();
        repaints.clear();
        c.Edit(lines);
        EXPECT_EQ(states.ScanRuns(), c.Scanned);
        EXPECT_EQ(repaints, c.Repainted);
        const std::vector<TLineState> incremental = StoredStates();
        states.FullRescan();
        EXPECT_EQ(incremental, StoredStates());
    }
}

TEST_F(LineStatesTest, ClosingAnUnclosedQuoteRestoresTheStates) {
    const std::vector<TLineState> before = StoredStates();
    lines.Insert({0, 3}, TTextFragment::SingleLine("\""));
    EXPECT_NE(StoredStates(), before);
    lines.Insert({0, 4}, TTextFragment::SingleLine("\""));
    EXPECT_EQ(StoredStates(), before);
    EXPECT_EQ(states.ScanRuns().back(), (TRun{0, 2}));
}

TEST_F(LineStatesTest, ARulesReloadRescansAllLinesAndAReplacedHighlighterIsNoLongerHeard) {
    highlighter.StartedLines.clear();
    highlighter.SimulateRulesReload();
    EXPECT_EQ(highlighter.StartedLines, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(repaints.back(), (TRun{0, -1}));

    TFakeHighlighter other;
    states.SetHighlighter(&other);
    EXPECT_EQ(other.StartedLines.size(), 7u);
    highlighter.StartedLines.clear();
    highlighter.SimulateRulesReload();
    EXPECT_TRUE(highlighter.StartedLines.empty());
    states.SetHighlighter(nullptr);
}

// After any sequence of edits the stored states must be those a full rescan of the final text
// gives; a wrong stop, a missed marker or a stale state before a line would show here.
TEST_F(LineStatesTest, RandomEditsLeaveTheStatesOfAFullRescan) {
    std::mt19937 random(3);
    const std::string pieces[] = {"\"", ";", "a", " ", "\n", "mov", "\"\n\"", "\n;\"\n", "x\ny\nz", "\t"};
    for (int sequence = 0; sequence < 60; ++sequence) {
        lines.LoadFromBytes(Program);
        for (int edit = 0; edit < 40; ++edit) {
            const int line = std::uniform_int_distribution<int>(0, lines.Count() - 1)(random);
            const int length = static_cast<int>(lines[line].size());
            const TTextPos from{line, std::uniform_int_distribution<int>(0, length)(random)};
            if (random() % 3 == 0) {
                const int lastLine = std::min(lines.Count() - 1, line + static_cast<int>(random() % 3));
                const int lastLength = static_cast<int>(lines[lastLine].size());
                TTextPos to{lastLine, std::uniform_int_distribution<int>(0, lastLength)(random)};
                if (to < from) to = from;
                lines.Delete(from, to);
            } else {
                const std::string& piece = pieces[random() % std::size(pieces)];
                lines.Insert(from, TTextFragment::FromText(piece, TLineBreak::Lf));
            }
            if (random() % 10 == 0) lines.AppendLines({"\"open", "db 1"});
        }
        const std::vector<TLineState> incremental = StoredStates();
        for (TLineState state : incremental) ASSERT_NE(state, InsertedLineMarker());
        states.FullRescan();
        ASSERT_EQ(incremental, StoredStates()) << "sequence " << sequence << ":\n" << lines.Text();
    }
}

// A rules highlighter that remembers where its parts of lines began.
class TResumingHighlighter final : public TRuleHighlighter {
public:
    bool StartLinePart(std::string_view line, int32_t lineIndex, TLineState lineState, TResumePoint from,
                       int32_t readEnd) override {
        PartStarts.push_back(from.Byte);
        return TRuleHighlighter::StartLinePart(line, lineIndex, lineState, from, readEnd);
    }
    std::vector<int32_t> PartStarts;
};

// A line's tokens from where its scan was begun, as (start, length, attributes) and the state each
// begins in; answers the state after the line.
struct TToken {
    int32_t Start;
    size_t Length;
    const THighlighterAttributes* Attributes;
    TLineState Before;
    bool operator==(const TToken&) const = default;
};
TLineState ReadTokens(TCustomHighlighter& highlighter, TLineState before, std::vector<TToken>& tokens) {
    while (!highlighter.IsLineEnd()) {
        tokens.push_back({highlighter.TokenStart(), highlighter.TokenText().size(), highlighter.TokenAttributes(), before});
        before = highlighter.LineState();
        highlighter.NextToken();
    }
    return highlighter.LineState();
}

// What edits must leave: every resume point is one (a token of the whole line begins there in its
// state, and a scan from it reads the rest of the line as the whole line's scan does), and the
// states are those of a full rescan.
void ExpectPointsAndStatesOfAFullRescan(TRuleHighlighter& highlighter, TTextLines& lines, TLineStates& states,
                                        const std::string& after) {
    for (int line = 0; line < lines.Count(); ++line) {
        const auto* points = states.ResumePointsOf(line);
        if (points == nullptr) continue;
        const TLineState start = line == 0 ? static_cast<TLineState>(&highlighter.RootRange()) : lines.State(line - 1);
        highlighter.SetLineState(start);
        highlighter.StartLine(lines[line], line);
        std::vector<TToken> whole;
        const TLineState end = ReadTokens(highlighter, start, whole);
        for (size_t index = 0; index < points->size(); ++index) {
            const TCustomHighlighter::TResumePoint point = (*points)[index];
            ASSERT_TRUE(index == 0 || (*points)[index - 1].Byte < point.Byte) << after;
            const auto at = std::find_if(whole.begin(), whole.end(), [&](const TToken& token) { return token.Start == point.Byte; });
            ASSERT_TRUE(at != whole.end() && at->Before == point.State) << after << ", point " << point.Byte;
            ASSERT_TRUE(highlighter.StartLinePart(lines[line], line, start, point, static_cast<int32_t>(lines[line].size())));
            std::vector<TToken> part;
            const TLineState partEnd = ReadTokens(highlighter, point.State, part);
            ASSERT_TRUE(part.size() == static_cast<size_t>(whole.end() - at) && std::equal(part.begin(), part.end(), at))
                << after << ", point " << point.Byte;
            ASSERT_EQ(partEnd, end) << after;
        }
    }
    std::vector<TLineState> incremental;
    for (int line = 0; line < lines.Count(); ++line) incremental.push_back(lines.State(line));
    states.FullRescan();
    for (int line = 0; line < lines.Count(); ++line) ASSERT_EQ(incremental[static_cast<size_t>(line)], lines.State(line)) << after << ", line " << line;
}

// Long lines keep their resume points: an edit rescans a long line from the point before it,
// and whatever the edits, states and points are those of a full rescan.
TEST(LongLineStates, AnEditRescansFromTheResumePointBeforeItAndEndsAsAFullRescan) {
    TResumingHighlighter highlighter;
    // A string that runs on over line ends, so that the state after a line depends on all of it.
    highlighter.LoadFromBytes("<UniHighlighter><Range><KW><W>mov</W></KW>\r\n"
                              "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol></Range>\r\n"
                              "<Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>\r\n"
                              "</Range></UniHighlighter>");
    TTextLines lines;
    TLineStates states(lines);
    states.SetHighlighter(&highlighter);
    std::string longLine;
    while (longLine.size() < 3 * LongLineBytes) longLine += "mov ax, 'a b' ; c\tmov";
    lines.LoadFromBytes("short\n" + longLine + "\nmov\n" + longLine + "\n'");

    ASSERT_NE(states.ResumePointsOf(1), nullptr);
    EXPECT_EQ(states.ResumePointsOf(0), nullptr);

    // A key at the end of a long line resumes near that end.
    highlighter.PartStarts.clear();
    lines.Insert({1, static_cast<int>(longLine.size())}, TTextFragment::SingleLine("x"));
    ASSERT_EQ(highlighter.PartStarts.size(), 1u);
    EXPECT_GE(highlighter.PartStarts[0], static_cast<int32_t>(longLine.size()) - 2 * TLineStates::ResumeSpacing);

    std::mt19937 random(5);
    const std::string pieces[] = {"'", ";", "a", " ", "\n", "mov", "'\n'", "\t"};
    for (int edit = 0; edit < 200; ++edit) {
        const int line = std::uniform_int_distribution<int>(0, lines.Count() - 1)(random);
        const int length = static_cast<int>(lines[line].size());
        const TTextPos from{line, std::uniform_int_distribution<int>(0, length)(random)};
        if (random() % 3 == 0) {
            const TTextPos to{line, std::min(length, from.Byte + static_cast<int>(random() % 5))};
            lines.Delete(from, to);
        } else {
            lines.Insert(from, TTextFragment::FromText(pieces[random() % std::size(pieces)], TLineBreak::Lf));
        }
        if (edit % 20 != 19) continue;
        ExpectPointsAndStatesOfAFullRescan(highlighter, lines, states, "after edit " + std::to_string(edit));
    }
    EXPECT_GT(highlighter.PartStarts.size(), 10u);
}

// A key in a long line rescans only until the scan reads as before: a token start where one was,
// in the same state. An edit that changes the state of everything after it (a quote among
// strings) must not stop there, nor may the points of the bytes it removed count.
TEST(LongLineStates, AnEditStopsRescanningWhereTheLineReadsAsBeforeAndOnlyThere) {
    TResumingHighlighter highlighter;
    highlighter.LoadFromBytes("<UniHighlighter><Range><KW><W>mov</W></KW>\r\n"
                              "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol></Range>\r\n"
                              "</Range></UniHighlighter>");
    TTextLines lines;
    TLineStates states(lines);
    states.SetHighlighter(&highlighter);
    std::string longLine;
    while (longLine.size() < 3 * LongLineBytes) longLine += "mov 'a' ";
    lines.LoadFromBytes("mov\n" + longLine + "\nmov 'b'");
    const int length = static_cast<int>(longLine.size());
    const auto pointAfter = [&](int byte) {
        for (const TCustomHighlighter::TResumePoint& point : *states.ResumePointsOf(1)) {
            if (point.Byte > byte) return point.Byte;
        }
        return -1;
    };

    // A word: the rest of the line reads as before from the first point after it.
    highlighter.PartStarts.clear();
    lines.Insert({1, 8}, TTextFragment::SingleLine("mov "));
    EXPECT_EQ(highlighter.PartStarts, (std::vector<int32_t>{0})) << "one short part, from the line's start";
    ExpectPointsAndStatesOfAFullRescan(highlighter, lines, states, "a word");

    // A quote: every string after it now begins where one ended, so the line ends in a string.
    lines.Insert({1, 4}, TTextFragment::SingleLine("'"));
    ExpectPointsAndStatesOfAFullRescan(highlighter, lines, states, "a quote");
    // The bytes from a resume point to the next quote, which set the strings right again.
    const int point = pointAfter(length / 2);
    ASSERT_GT(point, 0);
    const int quote = static_cast<int>(lines[1].find('\'', static_cast<size_t>(point)));
    lines.Delete({1, point - 1}, {1, quote + 1});
    ExpectPointsAndStatesOfAFullRescan(highlighter, lines, states, "bytes from a point to a quote");
    // The same in the middle of a string.
    lines.Insert({1, pointAfter(length / 3) + 1}, TTextFragment::SingleLine("x'y"));
    ExpectPointsAndStatesOfAFullRescan(highlighter, lines, states, "a quote inside a string");
}

} // namespace
} // namespace korvel
