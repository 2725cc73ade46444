// Values as the debugger's panels show them and as the user types them, and registers by name.
#include "DebugValues.h"
#include "ListingReader.h"
#include "RegisterNames.h"
#include "SampleFiles.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(DebugValues, ElementsShowInHexDecimalAndCharacters) {
    const struct {
        std::string bytes;
        int size;
        TValueView view;
        std::string text;
    } cases[] = {
        {std::string("\1\0\2\0\xFF\xFF", 6), 2, TValueView::Hex, "0001 0002 FFFF"},
        {std::string("\1\0\2\0\xFF\xFF", 6), 2, TValueView::Decimal, "1 2 65535"},
        {"\x78\x56\x34\x12", 4, TValueView::Hex, "12345678"},
        {"\x78\x56\x34\x12", 4, TValueView::Decimal, "305419896"},
        {"Sum: $", 1, TValueView::Hex, "53 75 6D 3A 20 24"},
        {"Sum: $", 1, TValueView::Characters, "Sum: $"},
        {std::string("A\0\x0D\x7F", 4), 1, TValueView::Characters, "A..."},   // control characters
        {"\x8F\xE0\xA8\xA2\xA5\xE2", 1, TValueView::Characters, "Привет"},     // code page 866
        {"AB", 2, TValueView::Characters, "AB"},
        {"\1\2\3\4\5\6", 6, TValueView::Hex, "01 02 03 04 05 06"},           // a Fword shows bytes
        {"", 2, TValueView::Hex, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatValues(c.bytes, c.size, c.view), c.text);
    }
    EXPECT_EQ(FormatValues(std::string(20, '\0'), 1, TValueView::Decimal, 3), "0 0 0 \u2026");
    EXPECT_EQ(HexBytes(std::string("\xB4\x09", 2)), "B4 09");
}

TEST(DebugValues, TypedValuesBecomeTheVariablesBytes) {
    const struct {
        std::string typed;
        int size;
        uint32_t capacity;
        std::string bytes;
        TValueProblem problem;
        std::string item;
    } cases[] = {
        {"5", 2, 2, std::string("\5\0", 2), TValueProblem::None, ""},
        {"1, 2 0Ah", 2, 8, std::string("\1\0\2\0\x0A\0", 6), TValueProblem::None, ""},
        {"-1", 1, 1, "\xFF", TValueProblem::None, ""},
        {"0x1234", 2, 2, "\x34\x12", TValueProblem::None, ""},
        {"1010b 17o 9d", 1, 3, "\x0A\x0F\x09", TValueProblem::None, ""},
        {"12345678h", 4, 4, "\x78\x56\x34\x12", TValueProblem::None, ""},
        {"'Hi$'", 1, 6, "Hi$", TValueProblem::None, ""},
        {"\"Да\", 0", 1, 3, std::string("\x84\xA0\0", 3), TValueProblem::None, ""},
        {"'AB'", 2, 2, "BA", TValueProblem::None, ""},               // as TASM's dw 'AB'
        {"", 2, 2, "", TValueProblem::Empty, ""},
        {" , ", 2, 2, "", TValueProblem::Empty, ""},
        {"256", 1, 1, "", TValueProblem::TooLarge, "256"},
        {"-129", 1, 1, "", TValueProblem::TooLarge, "-129"},
        {"10000h", 2, 2, "", TValueProblem::TooLarge, "10000h"},
        {"'ABC'", 2, 2, "", TValueProblem::TooLarge, "ABC"},
        {"1 2 3", 2, 4, "", TValueProblem::TooMany, "3"},
        {"'toolong'", 1, 3, "", TValueProblem::TooMany, "toolong"},
        {"ax", 2, 2, "", TValueProblem::NotAValue, "ax"},
        {"12g", 1, 1, "", TValueProblem::NotAValue, "12g"},
        {"99999999999999999", 4, 4, "", TValueProblem::NotAValue, "99999999999999999"},
        {"'open", 1, 8, "", TValueProblem::Unclosed, "open"},
        {"'€'", 1, 1, "", TValueProblem::Character, "€"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TParsedValues parsed = ParseValues(c.typed, c.size, c.capacity);
        EXPECT_EQ(parsed.Problem, c.problem);
        EXPECT_EQ(parsed.Bytes, c.bytes);
        EXPECT_EQ(parsed.Item, c.item);
    }
}

TEST(DebugValues, AddressesReadAsADebuggersUserWritesThem) {
    const TListing listing = ReadListing(test::SampleFile("hello.lst"));
    const TLinkMap map = ReadLinkMap(test::SampleFile("hello.map"));
    const TDebugInfo info(listing, &map, 0x1000);
    ASSERT_FALSE(info.Variables().empty());
    const TVariable& variable = info.Variables().front();
    TRegisters registers;
    registers.Ds = 0x2000;
    registers.Es = 0xB800;
    registers.SetSi(0x0010);
    const struct {
        std::string typed;
        std::optional<TSegmentedAddress> address;
    } cases[] = {
        {"1234:0010", TSegmentedAddress{0x1234, 0x0010}},
        {" ds:si ", TSegmentedAddress{0x2000, 0x0010}},
        {"ES:0100h", TSegmentedAddress{0xB800, 0x0100}},
        {"si", TSegmentedAddress{0x2000, 0x0010}},
        {"0x20", TSegmentedAddress{0x2000, 0x0020}},
        {variable.Name, TSegmentedAddress{variable.Address.Segment, variable.Address.Offset}},
        {"12345:0", std::nullopt},
        {"ds:al", std::nullopt},
        {"nothing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ParseAddress(c.typed, registers, info), c.address);
    }
}

TEST(RegisterNames, RegistersOfEveryWidthByName) {
    TRegisters registers;
    registers.Eax = 0x12345678;
    registers.Ds = 0x0ABC;
    registers.Eip = 0x0105;
    const struct {
        std::string name;
        std::optional<uint32_t> value;
    } cases[] = {
        {"eax", 0x12345678}, {"AX", 0x5678}, {"ah", 0x56}, {"Al", 0x78}, {"ds", 0x0ABC}, {"ip", 0x0105},
        {"bx", 0}, {"flags", 0x0002}, {"ax2", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegisterValue(registers, c.name), c.value);
    }
    EXPECT_TRUE(SetRegisterValue(registers, "ah", 0x1FF));  // cut to its width
    EXPECT_EQ(registers.Eax, 0x1234FF78u);
    EXPECT_TRUE(SetRegisterValue(registers, "es", 0xB800));
    EXPECT_EQ(registers.Es, 0xB800);
    EXPECT_FALSE(SetRegisterValue(registers, "ip", 0));
    EXPECT_FALSE(SetRegisterValue(registers, "cs", 0));
    EXPECT_FALSE(SetRegisterValue(registers, "xx", 0));
    EXPECT_EQ(RegisterBits("DH"), 8);
    EXPECT_EQ(RegisterBits("esi"), 32);
    EXPECT_TRUE(UsesHighHalves(registers));
    EXPECT_FALSE(UsesHighHalves(TRegisters{}));
    EXPECT_EQ(PanelRegisters(false).size(), 14U);
    EXPECT_EQ(PanelRegisters(true).front().Name, "EAX");
}

} // namespace
} // namespace korvel
