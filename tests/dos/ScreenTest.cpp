// The text screen as the BIOS keeps it in video memory: the teletype's wrapping and scrolling,
// windows scrolled both ways, several pages, and the screen as text.
#include "ScreenText.h"
#include "TextScreen.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { screen_.SetTextMode(true); }

    void Type(std::string_view text, int page = 0) {
        for (const char c : text) screen_.Teletype(static_cast<uint8_t>(c), page);
    }
    std::string Row(int row, int page = 0) const {
        std::string text;
        for (int column = 0; column < ScreenColumns; ++column) text += static_cast<char>(screen_.Cell(page, row, column).Character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    TDosMemory memory_;
    TTextScreen screen_{memory_};
};

TEST_F(ScreenTest, TheTeletypeMovesTheCursorAsTheBiosDoes) {
    struct TCase {
        const char* Text;
        std::string Row0, Row1;
        int CursorRow, CursorColumn;
    };
    const TCase cases[] = {
        {"abc", "abc", "", 0, 3},
        {"abc\r\nde", "abc", "de", 1, 2},
        {"abc\rX", "Xbc", "", 0, 1},
        {"abc\b\bX", "aXc", "", 0, 2},
        {"\bX", "X", "", 0, 1},             // backspace stops at the left edge
        {"ab\ncd", "ab", "  cd", 1, 4},     // line feed alone keeps the column
        {"a\ab", "ab", "", 0, 2},           // the bell prints nothing
    };
    for (const TCase& c : cases) {
        SetUp();
        Type(c.Text);
        EXPECT_EQ(Row(0), c.Row0) << c.Text;
        EXPECT_EQ(Row(1), c.Row1) << c.Text;
        EXPECT_EQ(screen_.Cursor(0), std::make_pair(c.CursorRow, c.CursorColumn)) << c.Text;
    }
}

TEST_F(ScreenTest, ALongLineWrapsAndTheLastLineScrollsThePageUp) {
    Type(std::string(ScreenColumns, 'x') + "y");
    EXPECT_EQ(Row(0), std::string(ScreenColumns, 'x'));
    EXPECT_EQ(Row(1), "y");
    screen_.SetTextMode(true);
    for (int line = 0; line < ScreenRows + 2; ++line) Type("line " + std::to_string(line) + "\r\n");
    EXPECT_EQ(Row(0), "line 3");
    EXPECT_EQ(Row(ScreenRows - 2), "line 26");
    EXPECT_EQ(Row(ScreenRows - 1), "");
    EXPECT_EQ(screen_.Cursor(0), std::make_pair(ScreenRows - 1, 0));
    ASSERT_EQ(screen_.ScrolledOff().size(), 3u);
    EXPECT_EQ(screen_.ScrolledOff()[0][5].Character, '0');
    EXPECT_EQ(ScreenText(screen_.ScrolledOff(), screen_.Snapshot(), true).substr(0, 21), "line 0\nline 1\nline 2\n");
}

TEST_F(ScreenTest, WindowsScrollUpAndDownAndBlankWithTheAttributeGiven) {
    for (int row = 0; row < 6; ++row) Type(std::string(1, static_cast<char>('0' + row)) + "abcdef\r\n");
    const TScreenWindow window{1, 2, 4, 4};
    screen_.Scroll(0, 1, window, 0x1F);
    EXPECT_EQ(Row(0), "0abcdef");
    EXPECT_EQ(Row(1), "1abcdef"); // columns 2 to 4 of row 2 moved up: the same letters
    EXPECT_EQ(Row(4), "4a   ef");
    EXPECT_EQ(screen_.Cell(0, 4, 2), (TScreenCell{' ', 0x1F}));
    EXPECT_EQ(Row(5), "5abcdef");
    screen_.Scroll(0, -2, window, 0x07);
    EXPECT_EQ(Row(1), "1a   ef");
    EXPECT_EQ(Row(2), "2a   ef");
    EXPECT_EQ(Row(3), "3abcdef");
    screen_.Scroll(0, 0, window, 0x07); // 0 lines blanks the window
    EXPECT_EQ(Row(3), "3a   ef");
    EXPECT_TRUE(screen_.ScrolledOff().empty()); // only whole-page scrolls keep their lines
    screen_.Scroll(0, 1, TScreenWindow{9, 70, 3, 90}, 0x07); // upside down: nothing happens
    EXPECT_EQ(Row(3), "3a   ef");
}

TEST_F(ScreenTest, WritingAtTheCursorRunsOnToTheNextLinesButNotPastThePage) {
    screen_.SetCursor(0, 0, 78);
    screen_.WriteAtCursor(0, 'z', 0x2E, 4);
    EXPECT_EQ(screen_.Cell(0, 0, 79), (TScreenCell{'z', 0x2E}));
    EXPECT_EQ(screen_.Cell(0, 1, 1), (TScreenCell{'z', 0x2E}));
    EXPECT_EQ(screen_.Cursor(0), std::make_pair(0, 78));
    screen_.SetCursor(0, ScreenRows - 1, 79);
    screen_.WriteAtCursor(0, 'q', std::nullopt, 1000);
    EXPECT_EQ(screen_.Cell(0, ScreenRows - 1, 79).Character, 'q');
    EXPECT_EQ(screen_.Cell(1, 0, 0).Character, ' '); // page 1 untouched
    EXPECT_TRUE(screen_.DrawnDirectly());
}

TEST_F(ScreenTest, PagesKeepTheirTextAndCursorsAndTheShownOneIsTheSnapshot) {
    Type("page zero");
    Type("page one", 1);
    EXPECT_EQ(screen_.Snapshot().Rows[0][5].Character, 'z');
    screen_.SelectPage(1);
    const TScreenSnapshot shown = screen_.Snapshot();
    EXPECT_EQ(shown.Rows[0][5].Character, 'o');
    EXPECT_EQ(shown.CursorColumn, 8);
    EXPECT_EQ(memory_.Word(Linear(BiosDataSegment, 0x4E)), 0x1000); // the page's start, as the BIOS keeps it
    screen_.SetCursorShape(0x2000);
    EXPECT_FALSE(screen_.Snapshot().CursorVisible);
}

TEST_F(ScreenTest, CellsAreVideoMemory) {
    memory_.SetByte(Linear(VideoSegment, 2 * (3 * ScreenColumns + 4)), 'M');
    memory_.SetByte(Linear(VideoSegment, 2 * (3 * ScreenColumns + 4) + 1), 0x4E);
    EXPECT_EQ(screen_.Cell(0, 3, 4), (TScreenCell{'M', 0x4E}));
    screen_.SetCursor(0, 3, 4);
    Type("N");
    EXPECT_EQ(memory_.Byte(Linear(VideoSegment, 2 * (3 * ScreenColumns + 4))), 'N');
    EXPECT_EQ(memory_.Byte(Linear(VideoSegment, 2 * (3 * ScreenColumns + 4) + 1)), 0x4E); // the teletype keeps the attribute
}

TEST(ScreenTextTest, GlyphsAndLines) {
    EXPECT_EQ(ScreenGlyph(0x00), U' ');
    EXPECT_EQ(ScreenGlyph(0x01), U'\u263A');
    EXPECT_EQ(ScreenGlyph(0x0D), U'\u266A');
    EXPECT_EQ(ScreenGlyph('A'), U'A');
    EXPECT_EQ(ScreenGlyph(0x7F), U'\u2302');
    EXPECT_EQ(ScreenGlyph(0x8F), U'П');
    EXPECT_EQ(ScreenGlyph(0xB3), U'\u2502');
    EXPECT_EQ(ScreenGlyph(0xFC), U'№');

    TScreenSnapshot screen;
    screen.Rows[1][0] = {0x8F, 0x07};
    screen.Rows[1][1] = {0x01, 0x07};
    screen.Rows[1][2] = {0x00, 0x07};
    screen.Rows[1][3] = {'x', 0x07};
    EXPECT_EQ(ScreenText({}, screen, false), "\nП\u263A x\n");
    EXPECT_EQ(ScreenText({}, screen, true), "\n\x8F\x01 x\n");
    EXPECT_EQ(ScreenText({}, TScreenSnapshot{}, false), "");
}

} // namespace
} // namespace korvel
