#include "LineSplitting.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> documentLines; // SplitLines: n breaks give n + 1 lines
    std::vector<std::string> listLines;     // StringListFromText: a final break adds no line
};

TEST(LineSplittingTest, SplitsAtEveryKindOfBreak) {
    const SplitCase cases[] = {
        {"one\r\ntwo\n", {"one", "two", ""}, {"one", "two"}},
        {"one\rtwo", {"one", "two"}, {"one", "two"}},
        {"one\ntwo", {"one", "two"}, {"one", "two"}},
        {"", {""}, {}},
        {"\r\n", {"", ""}, {""}},
        {"\n\n", {"", "", ""}, {"", ""}},
        {"a\n\nb", {"a", "", "b"}, {"a", "", "b"}},
        {"a\r\r\n", {"a", "", ""}, {"a", ""}}, // a lone CR, then CR LF
        {"a\n\rb", {"a", "", "b"}, {"a", "", "b"}}, // LF CR is two breaks, not one
        {"\tmov\tax, 1 \r\n", {"\tmov\tax, 1 ", ""}, {"\tmov\tax, 1 "}},
        {"\xC0\xFF\x01\r", {"\xC0\xFF\x01", ""}, {"\xC0\xFF\x01"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const std::vector<std::string_view> views = SplitLines(c.text);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.documentLines);
        EXPECT_EQ(StringListFromText(c.text), c.listLines);
        EXPECT_EQ(CountLineBreaks(c.text), c.documentLines.size() - 1);
    }
}

TEST(LineSplittingTest, CountingBreaksAgreesWithSplittingWhereverAPairFallsInTheCountsChunks) {
    // Breaks of every kind at every offset from a sixteen-byte boundary, in texts of every length:
    // dense breaks, and lines longer than the sixteen bytes that both read at a time.
    for (const std::string_view alphabet : {std::string_view("\r\nab"), std::string_view("\r\nabcdefghijklmnopqrstuvwxyz")}) {
        std::string text;
        uint32_t seed = 7;
        for (int i = 0; i < 300; ++i) {
            seed = seed * 1103515245 + 12345;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        for (size_t length = 0; length <= text.size(); ++length) {
            const std::string_view prefix(text.data(), length);
            const std::vector<std::string_view> lines = SplitLines(prefix);
            ASSERT_EQ(CountLineBreaks(prefix), lines.size() - 1) << length;
            // The lines and their breaks make up the text again.
            std::string joined;
            for (const std::string_view line : lines) {
                const size_t at = static_cast<size_t>(line.data() - prefix.data());
                ASSERT_EQ(joined.size(), at) << length;
                joined += line;
                if (at + line.size() < prefix.size()) joined += prefix[at + line.size()];
                if (prefix.substr(at + line.size()).starts_with("\r\n")) joined += '\n';
            }
            ASSERT_EQ(joined, prefix) << length;
            for (const std::string_view line : lines) ASSERT_EQ(line.find_first_of("\r\n"), std::string_view::npos);
        }
    }
}

TEST(LineSplittingTest, ACursorGivesTheLinesFromWhereItStartsAndSaysWhereTheNextBegins) {
    const std::string text = "a\r\nbb\rc\n\r\n";
    TLineCursor cursor(text, 3);
    std::vector<std::string> lines;
    std::vector<size_t> positions;
    for (std::string_view line; cursor.Next(line);) {
        lines.emplace_back(line);
        positions.push_back(cursor.Position());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"bb", "c", "", ""}));
    EXPECT_EQ(positions, (std::vector<size_t>{6, 8, 10, 10}));
    EXPECT_TRUE(cursor.AtEnd());
}

TEST(LineSplittingTest, AStringListReadsBackAsItWasWritten) {
    const std::vector<std::string> lines = {"a", "", "b c"};
    EXPECT_EQ(TextFromStringList(lines), "a\r\n\r\nb c\r\n");
    EXPECT_EQ(StringListFromText(TextFromStringList(lines)), lines);
}

} // namespace
} // namespace korvel
