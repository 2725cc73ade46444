// The screen read as text: lines and the caret for a screen reader, the text of a selection, and
// what a change of the screen is told as.
#include "ScreenReading.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

using namespace std::string_literals;

// A screen with `rows` (bytes of code page 866) from the top and the cursor at `row`, `column`.
TScreenSnapshot Screen(const std::vector<std::string>& rows, int row = 0, int column = 0) {
    TScreenSnapshot screen;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) screen.Rows[r][c].Character = static_cast<uint8_t>(rows[r][c]);
    }
    screen.CursorRow = row;
    screen.CursorColumn = column;
    return screen;
}

std::u32string Utf32(const std::string& utf8) { return Decode(TTextEncoding::Utf8, utf8); }

std::vector<std::u32string> Lines(const std::vector<std::string>& utf8) {
    std::vector<std::u32string> lines;
    for (const std::string& line : utf8) lines.push_back(Utf32(line));
    return lines;
}

TEST(ScreenReadingTest, LinesEndAtTheTextOrTheCursorWhicheverIsLower) {
    struct TCase {
        const char* Name;
        TScreenSnapshot Screen;
        std::vector<std::string> Lines;
        size_t Caret;
    };
    const TCase cases[] = {
        {"blank screen", Screen({}), {""}, 0},
        {"text above the cursor", Screen({"abc  ", "", "x"}, 1, 0), {"abc", "", "x"}, 4},
        {"cursor below the text", Screen({"abc"}, 3, 2), {"abc", "", "", "  "}, 8},
        {"cursor after a prompt's blank", Screen({"Name: "}, 0, 6), {"Name: "}, 6},
        {"cursor inside the text", Screen({"abcdef"}, 0, 2), {"abcdef"}, 2},
        {"code page 866 and pictures", Screen({"\x8F\xE0\xA8\xA2\xA5\xE2 \x01\x00\x7F"s}, 0, 0), {"Привет ☺ ⌂"}, 0},
        {"the last row", Screen({"a", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "z"}, 24, 79),
         {"a", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", std::string("z") + std::string(78, ' ')},
         25 + 79},
    };
    for (const TCase& c : cases) {
        const std::vector<std::u32string> lines = ReadingLines(c.Screen);
        EXPECT_EQ(lines, Lines(c.Lines)) << c.Name;
        EXPECT_EQ(CursorOffset(lines, c.Screen), c.Caret) << c.Name;
    }
}

TEST(ScreenReadingTest, ASelectionReadsInReadingOrderWithoutTrailingBlanks) {
    const TScreenSnapshot screen = Screen({"first line   ", "\x8F\xE0\xA8\xA2\xA5\xE2, world", "", "last"});
    struct TCase {
        TCellPosition From, To;
        std::string Text;
    };
    const TCase cases[] = {
        {{0, 6}, {0, 9}, "line"},
        {{0, 6}, {0, 79}, "line"},
        {{1, 2}, {0, 6}, "line\nПри"},            // dragged upwards
        {{0, 11}, {3, 1}, "\nПривет, world\n\nla"}, // from the blanks after a line
        {{3, 0}, {3, 0}, "l"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SelectedText(screen, c.From, c.To), Utf32(c.Text)) << c.Text;
    }
}

TEST(ScreenReadingTest, AChangeIsToldAsAScrollAndOneReplacement) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Before, After;
        TReadingChange Change;
    };
    const std::vector<std::string> full = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                           "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", ""};
    std::vector<std::string> scrolled(full.begin() + 1, full.end() - 1);
    scrolled.insert(scrolled.end(), {"next", ""});
    const TCase cases[] = {
        {"nothing changed", {"abc"}, {"abc"}, {U"", 3, U"", U""}},
        {"output on the line", {"Name: "}, {"Name: Jo"}, {U"", 6, U"", U"Jo"}},
        {"output on new lines", {"Hello", ""}, {"Hello", "line 2", ""}, {U"", 6, U"", U"line 2\n"}},
        {"a backspace", {"abc"}, {"ab "}, {U"", 2, U"c", U" "}},
        {"a scroll by one line", full, scrolled, {U"1\n", 61, U"", U"next\n"}},
        {"a first screen", {}, {"Hi", ""}, {U"", 0, U"", U"Hi\n"}},
        {"a cleared screen", {"one", "two"}, {""}, {U"one\n", 0, U"two", U""}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ReadingChange(Lines(c.Before), Lines(c.After)), c.Change) << c.Name;
    }
}

} // namespace
} // namespace korvel
