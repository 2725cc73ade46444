/*
 * Tests PlanLinePaint, which turns a line's highlighter tokens into paint runs of character ranges
 * with foreground, background and font style. It also yields the row background and the background
 * after the text. The fixture loads text into TTextLines, lets TLineStates scan it with a fake
 * highlighter, and plans one line through a layout of the whole line. The cases cover range
 * backgrounds filling in where tokens have none, encodings, the caret line's colour, the loop
 * guard, a missing highlighter and the visible columns. The last test checks that a partial layout
 * from TLineAnchors plans the same runs as the whole line.
 */
#include "LinePaintPlan.h"

#include "FakeHighlighter.h"
#include "LineAnchors.h"
#include "RuleHighlighter.h"

#include <gtest/gtest.h>

#include <tuple>

namespace korvel {
namespace {

using test::TFakeHighlighter;

class LinePaintPlanTest : public testing::Test {
protected:
    // Each call replaces the text, hands the same fake highlighter to the states again and points
    // the context at the fixture's TLineStates.
    void Load(const std::string& text) {
        lines.LoadFromBytes(text);
        states.SetHighlighter(&highlighter);
        context.States = &states;
    }
    TLinePaint Plan(int line) {
        const TLineLayout layout(lines[line], lines.Encoding());
        TLinePaint paint;
        PlanLinePaint(layout, lines[line], line, context, paint);
        return paint;
    }

    TFakeHighlighter highlighter;
    TTextLines lines;
    // Declared after lines, so lines is constructed before states takes it.
    TLineStates states{lines};
    TLinePaintContext context;
};

TEST_F(LinePaintPlanTest, TokensGetTheirColoursAndTheRangeBackgroundWhereTheyHaveNone) {
    // Line 0 opens a string that line 1 closes and opens again; line 2 closes it and ends in a
    // comment, which closes at the line's end.
    Load("db \"x\nmov\" mov \"mov\nx\" ;c");
    const TColor navy = highlighter.Keyword.Foreground;
    const TColor red = highlighter.String.Default.Foreground;
    const TColor yellow = highlighter.String.Default.Background;

    Plan(0);
    highlighter.StandardAttributesCalls = 0;
    const TLinePaint paint = Plan(1);
    EXPECT_EQ(paint.RowBackground, yellow) << "asked before the state is set: line 0 ended in the string";
    const std::vector<TPaintRun> expected = {
        {0, 3, navy, yellow, fsBold},    // a keyword without a background shows the string's
        {3, 4, red, yellow, 0},          // the close text
        {4, 5, clNone, clNone, 0},
        {5, 8, navy, clNone, fsBold},    // the same keyword in the root range
        {8, 9, clNone, clNone, 0},
        {9, 10, red, yellow, 0},         // the open text
        {10, 13, navy, yellow, fsBold},
    };
    EXPECT_EQ(paint.Runs, expected);
    EXPECT_TRUE(paint.ReachedLineEnd);
    EXPECT_EQ(paint.EndBackground, yellow) << "the area after the text shows the range after the line";
    EXPECT_EQ(highlighter.StandardAttributesCalls, 1 + 5 + 1) << "line start, five tokens without a background, line end";

    const TLinePaint last = Plan(2);
    EXPECT_EQ(last.Runs.back(), (TPaintRun{3, 5, highlighter.Comment.Default.Foreground, clNone, fsItalic}));
    EXPECT_EQ(last.EndBackground, clNone) << "the comment closed at the line's end";
    EXPECT_EQ(Plan(1).RowBackground, clNone) << "now the previous scan ended in the root range";
}

TEST_F(LinePaintPlanTest, TokensColourTheirOwnCharactersInEveryEncoding) {
    // The highlighter reads bytes; in UTF-8 a Cyrillic letter is two of them, in the code pages
    // one. Either way the string's letters are characters 4 to 10, the keyword 12 to 15.
    const std::u32string text = U"db \"Привет\" mov";
    for (const TTextEncoding encoding : AllEncodings) {
        SCOPED_TRACE(std::string(EncodingName(encoding)));
        // The lines are told the encoding after loading its bytes, so the layout built in Plan
        // groups them into the same fifteen characters in every encoding.
        Load(Encode(encoding, text));
        lines.SetEncoding(encoding);
        const TLinePaint paint = Plan(0);
        // Checking the size first keeps the indexing of runs 3 and 6 below in range.
        ASSERT_EQ(paint.Runs.size(), 7u);
        const TColor red = highlighter.String.Default.Foreground;
        const TColor yellow = highlighter.String.Default.Background;
        EXPECT_EQ(paint.Runs[3], (TPaintRun{4, 10, red, yellow, 0})) << "the six letters between the quotes";
        EXPECT_EQ(paint.Runs[6], (TPaintRun{12, 15, highlighter.Keyword.Foreground, clNone, fsBold}));
    }
}

TEST_F(LinePaintPlanTest, TheActiveLineColourReplacesEveryBackgroundOnTheCaretLine) {
    Load("db \"x\" ; c");
    context.IsCaretLine = true;
    context.ActiveLineColor = 0x00FF00;
    const TLinePaint paint = Plan(0);
    EXPECT_EQ(paint.RowBackground, 0x00FF00);
    EXPECT_EQ(paint.EndBackground, 0x00FF00);
    for (const TPaintRun& run : paint.Runs) EXPECT_EQ(run.Background, 0x00FF00);
    // With the flag off, the string's run gets its own background back, so the replacement comes
    // from IsCaretLine alone.
    context.IsCaretLine = false;
    EXPECT_EQ(Plan(0).Runs[2].Background, highlighter.String.Default.Background);
}

TEST_F(LinePaintPlanTest, TwoEmptyTokensInARowRaiseTheInfiniteLoopError) {
    Load("mov ax\n@loop\n\nint 21h");
    try {
        Plan(1);
        FAIL() << "no error";
    } catch (const THighlighterLoopError& error) {
        EXPECT_STREQ(error.what(), "The highlighter seems to be in an infinite loop");
    }
    // An empty line gives one empty token and then ends: no error, nothing to draw.
    const TLinePaint empty = Plan(2);
    EXPECT_TRUE(empty.Runs.empty());
    EXPECT_TRUE(empty.ReachedLineEnd);
}

TEST_F(LinePaintPlanTest, WithoutAnEnabledHighlighterTheWholeLineIsOneRunInTheEditorsColours) {
    Load("mov \"x\"");
    highlighter.Enabled = false;
    highlighter.StartedLines.clear();
    const TLinePaint paint = Plan(0);
    EXPECT_EQ(paint.Runs, (std::vector<TPaintRun>{{0, 7, clNone, clNone, 0}}));
    EXPECT_TRUE(highlighter.StartedLines.empty());
    states.SetHighlighter(nullptr);
    EXPECT_EQ(Plan(0).Runs.size(), 1u);
}

TEST_F(LinePaintPlanTest, OnlyTokensReachingIntoTheViewArePlannedAndTheLoopStopsRightOfIt) {
    Load("aa bb cc dd");
    context.FirstVisibleColumn = 3;
    // Columns 3 to 6 cover bb and the space after it. The tokens aa and its space end at column 3,
    // and cc starts at column 6, so none of them is planned and the scan stops before the line
    // ends.
    context.EndVisibleColumn = 6;
    const TLinePaint paint = Plan(0);
    EXPECT_EQ(paint.Runs, (std::vector<TPaintRun>{{3, 5, clNone, clNone, 0}, {5, 6, clNone, clNone, 0}}));
    EXPECT_FALSE(paint.ReachedLineEnd);
}

TEST_F(LinePaintPlanTest, TokenByteOffsetsMapToCharactersAndColumnsWithTabsAndCyrillic) {
    Load("\t\xD0\xBF\xD1\x80 x\"\xD1\x8F");  // tab, "пр", space, x, quote, "я"
    const TLineLayout layout(lines[0], lines.Encoding());
    const TLinePaint paint = Plan(0);
    std::vector<std::pair<int, int>> columns;
    for (const TPaintRun& run : paint.Runs) columns.emplace_back(layout.CharColumn(run.FirstChar), layout.CharColumn(run.EndChar));
    // The tab runs from column 0 to the tab stop at 8, the two-letter word of four bytes spans
    // columns 8 to 10, and each later character spans one column.
    EXPECT_EQ(columns, (std::vector<std::pair<int, int>>{{0, 8}, {8, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 14}}));
}

// A long line is laid out and scanned only around the view: what is planned there is what the
// whole line's plan has there.
TEST(LongLinePaintPlan, APartAroundTheViewIsPlannedAsTheWholeLineIs) {
    TRuleHighlighter highlighter;
    highlighter.LoadFromBytes("<UniHighlighter><Range><KW><Attri><Fore>$FF</Fore></Attri><W>mov</W></KW>\r\n"
                              "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol>"
                              "<Def><Back>$FF00</Back></Def></Range>\r\n</Range></UniHighlighter>");
    TTextLines lines;
    TLineAnchors anchors(lines);
    TLineStates states(lines);
    std::string line;
    // Every ninth piece is a string holding a tab; the line grows to four times LongLineBytes, far
    // longer than the part that AroundColumns lays out.
    for (int i = 0; line.size() < 4 * static_cast<size_t>(LongLineBytes); ++i) line += i % 9 == 0 ? "'a\tb' " : "mov\tax, 'x' movsb ";
    lines.LoadFromBytes(line);
    states.SetHighlighter(&highlighter);
    TLinePaintContext context;
    context.States = &states;

    // The plan as byte ranges, which do not hang on where a layout starts.
    const auto byBytes = [](const TLineLayout& layout, const TLinePaint& paint) {
        std::vector<std::tuple<int, int, TColor, TColor>> runs;
        for (const TPaintRun& run : paint.Runs) {
            runs.emplace_back(layout.CharByte(run.FirstChar), layout.CharByte(run.EndChar), run.Foreground, run.Background);
        }
        return runs;
    };
    const TLineLayout whole(lines[0], lines.Encoding());
    // The last view starts 40 columns before the line's display width and reaches past it, so the
    // line end and the background after the text are compared too.
    for (const int first : {0, 5000, 33333, DisplayWidth(lines[0], lines.Encoding()) - 40}) {
        context.FirstVisibleColumn = first;
        context.EndVisibleColumn = first + 100;
        TLinePaint wholePaint;
        PlanLinePaint(whole, lines[0], 0, context, wholePaint);
        const TLineLayout part = anchors.AroundColumns(0, context.FirstVisibleColumn, context.EndVisibleColumn);
        TLinePaint partPaint;
        PlanLinePaint(part, lines[0], 0, context, partPaint);
        // The part spans fewer than three anchor spacings of bytes, however long the line.
        EXPECT_LT(part.ByteLength() - part.Start().Byte, 3 * TLineAnchors::AnchorSpacing) << first;
        EXPECT_EQ(byBytes(part, partPaint), byBytes(whole, wholePaint)) << first;
        EXPECT_EQ(partPaint.ReachedLineEnd, wholePaint.ReachedLineEnd) << first;
        EXPECT_EQ(partPaint.EndBackground, wholePaint.EndBackground) << first;
    }
}

} // namespace
} // namespace korvel
