#include "LineStates.h"

#include "FakeHighlighter.h"
#include "LineLayout.h"
#include "RuleHighlighter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace korvel {

// Points print as their byte and state, without the padding between.
static void PrintTo(const TCustomHighlighter::TResumePoint& point, std::ostream* out) {
    *out << point.Byte << "@" << point.State;
}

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

    const auto snapshot = [&] {
        std::vector<std::pair<TLineState, std::vector<TCustomHighlighter::TResumePoint>>> result;
        for (int line = 0; line < lines.Count(); ++line) {
            const auto* points = states.ResumePointsOf(line);
            result.emplace_back(lines.State(line), points != nullptr ? *points : std::vector<TCustomHighlighter::TResumePoint>{});
        }
        return result;
    };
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
        const auto incremental = snapshot();
        states.FullRescan();
        ASSERT_EQ(incremental, snapshot()) << "after edit " << edit;
    }
    EXPECT_GT(highlighter.PartStarts.size(), 10u);
}

} // namespace
} // namespace korvel
