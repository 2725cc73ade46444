#include "IntegerParsing.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<int32_t> expected;
};

TEST(ParseInteger32, AcceptsTheSharedSyntaxAndRejectsEverythingElse) {
    const IntegerCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"   42", 42},
        {"+7", 7},
        {"-7", -7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$FF", 255},
        {"$0000FF", 255},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1", 1},
        {"0X10", 16},
        {"$FFFFFFFF", -1},
        {"$FF000005", static_cast<int32_t>(0xFF000005u)},
        {"$100000000", std::nullopt},
        {"-$10", -16},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"12 ", std::nullopt},
        {"1a", std::nullopt},
        {"true", std::nullopt},
        {"\t5", std::nullopt},
        {"0x0x1", std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(ParseInteger32(c.text), c.expected) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace korvel
