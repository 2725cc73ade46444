#include "LineSplitting.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::string_literals; // the cases hold NUL bytes

TEST(LineSplittingTest, SplitsAtEveryKindOfBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\r\ntwo\n"s, {"one", "two"}},
        {"one\rtwo"s, {"one", "two"}},
        {"one\0two"s, {"one"}},
        {"one\ntwo"s, {"one", "two"}},
        {""s, {}},
        {"\0"s, {}},
        {"\r\n"s, {""}},
        {"\n\n"s, {"", ""}},
        {"a\n\nb"s, {"a", "", "b"}},
        {"a\r\r\n"s, {"a", ""}},         // a lone CR, then CR LF
        {"a\n\rb"s, {"a", "", "b"}},     // LF CR is two breaks, not one
        {"a\r\n\0\r\nb"s, {"a"}},        // nothing after the NUL counts, breaks neither
        {"\tmov\tax, 1 \r\n"s, {"\tmov\tax, 1 "}},
        {"\xC0\xFF\x01\r"s, {"\xC0\xFF\x01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(SplitIntoLines(c.text), c.lines);
    }
}

} // namespace
} // namespace korvel
