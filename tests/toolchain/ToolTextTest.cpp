// The tools' bytes made readable: the DOS code page decoded, control characters visible.
#include "ToolText.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ToolTextTest, ControlCharactersShowAsSignsAndNothingIsCut) {
    const std::pair<std::string, std::u32string> cases[] = {
        {"plain text", U"plain text"},
        {std::string("Bad\0value", 9), U"Bad\u2400value"},
        {"bell\x07 escape\x1B[2J", U"bell\u2407 escape\u241B[2J"},
        {"tab\tstays", U"tab\tstays"},
        {"\x7F", U"\u2421"},
        {"\x8F\xE0\xA8\xA2\xA5\xE2", U"Привет"}, // code page 866
        {"", U""},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(ReadableToolText(bytes), expected) << bytes;
}

TEST(ToolTextTest, AWholeOutputKeepsItsLinesWhateverTheirEnds) {
    EXPECT_EQ(ReadableToolOutput(std::string("a\r\nb\0c\nd\re\r\n", 12)), U"a\nb\u2400c\nd\ne\n");
    EXPECT_EQ(ReadableToolOutput("no end"), U"no end");
    EXPECT_EQ(ReadableToolOutput(""), U"");
}

} // namespace
} // namespace korvel
