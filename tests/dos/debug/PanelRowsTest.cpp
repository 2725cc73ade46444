// The rows the debugger's panels show: registers and flags with what changed since the stop
// before, 32-bit registers once a program uses them, the stack by address, memory as hex and text.
#include "PanelRows.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TDebugSnapshot AStop() {
    TDebugSnapshot snapshot;
    snapshot.Before.Eax = 0x0004;
    snapshot.Before.Ecx = 0x0003;
    snapshot.Before.SetFlag(FlagZero, true);
    snapshot.Before.Ss = 0x2000;
    snapshot.Registers = snapshot.Before;
    snapshot.Registers.Eax = 0x0005;
    snapshot.Registers.SetFlag(FlagZero, false);
    snapshot.Registers.SetFlag(FlagCarry, false);
    snapshot.Registers.Esp = 0xFFFC;
    snapshot.Before.Esp = 0xFFFC;
    snapshot.Stack = {0x1234, 0x0000};
    return snapshot;
}

const TPanelRow* Row(const std::vector<TPanelRow>& rows, std::string_view name) {
    for (const TPanelRow& row : rows) {
        if (row.Name == name) return &row;
    }
    return nullptr;
}

TEST(PanelRowsTest, RegistersAndFlagsShowWhatChanged) {
    const TDebugSnapshot stop = AStop();
    const std::vector<TPanelRow> registers = RegisterRows(stop);
    const struct {
        const char* name;
        const char* value;
        bool changed;
    } expected[] = {{"AX", "0005", true}, {"CX", "0003", false}, {"SP", "FFFC", false}, {"SS", "2000", false}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const TPanelRow* row = Row(registers, e.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Value, e.value);
        EXPECT_EQ(row->Changed, e.changed);
    }
    EXPECT_EQ(Row(registers, "EAX"), nullptr);
    EXPECT_EQ(registers.front().Name, "AX");

    const std::vector<TPanelRow> flags = FlagRows(stop);
    ASSERT_EQ(flags.size(), 9U);
    EXPECT_EQ(flags.front().Name, "OF");
    EXPECT_EQ(flags.back().Name, "CF");
    EXPECT_EQ(*Row(flags, "ZF"), (TPanelRow{"ZF", "0", true}));
    EXPECT_EQ(*Row(flags, "CF"), (TPanelRow{"CF", "0", false}));
}

TEST(PanelRowsTest, A386ProgramShowsTheWholeRegisters) {
    TDebugSnapshot stop = AStop();
    stop.Uses386 = true;
    stop.Registers.Eax = 0x12340005;
    const std::vector<TPanelRow> registers = RegisterRows(stop);
    ASSERT_NE(Row(registers, "EAX"), nullptr);
    EXPECT_EQ(Row(registers, "EAX")->Value, "12340005");
    EXPECT_TRUE(Row(registers, "EAX")->Changed);
}

TEST(PanelRowsTest, StackWordsAndMemoryLines) {
    EXPECT_EQ(StackRows(AStop()), (std::vector<TPanelRow>{{"SS:FFFC", "1234", false}, {"SS:FFFE", "0000", false}}));
    const std::string bytes = std::string("Sum: $\x01\x02", 8) + std::string(10, 'x');
    const std::vector<std::string> lines = MemoryLines({0x1234, 0x0010}, bytes);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "1234:0010  53 75 6D 3A 20 24 01 02 78 78 78 78 78 78 78 78  Sum: $..xxxxxxxx");
    EXPECT_EQ(lines[1], "1234:0020  78 78" + std::string(42, ' ') + "  xx");
    EXPECT_TRUE(MemoryLines({0, 0}, "").empty());
}

} // namespace
} // namespace korvel
