// TLINK maps: a table of real rows, and a whole map.
#include "LinkMap.h"

#include "SampleFiles.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(LinkMap, ReadsTheSegmentsPublicsAndEntryOfAWholeMap) {
    const TLinkMap map = ReadLinkMap(test::SampleFile("hello.map"));
    EXPECT_EQ(map.SkippedLines, 0);
    ASSERT_EQ(map.Segments.size(), 3u);
    EXPECT_EQ(map.Segments[0].Name, "_TEXT");
    EXPECT_EQ(map.Segments[0].Start, 0u);
    EXPECT_EQ(map.Segments[0].Length, 0x1Bu);
    EXPECT_EQ(map.Segments[0].Class, "CODE");
    EXPECT_EQ(map.Segments[0].Group, "");
    const TMapSegment* data = map.FindSegment("_data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Start, 0x1Cu);
    EXPECT_EQ(data->Group, "DGROUP");
    EXPECT_EQ(map.FindSegment("STACK")->Group, "DGROUP");
    ASSERT_EQ(map.Publics.size(), 1u);  // listed by name and by value, kept once
    EXPECT_EQ(map.FindPublic("start")->Address, (TMapAddress{0, 7}));
    EXPECT_EQ(map.Entry, (TMapAddress{0, 7}));
}

struct RowCase {
    const char* heading;
    const char* row;
    bool read;
};

// Each row under the heading of its section, as TLINK 3 to 7 write them.
const RowCase Rows[] = {
    {" Start  Stop   Length Name               Class", " 00000H 0010FH 00110H _TEXT              CODE", true},
    {" Start  Stop   Length Name               Class", " 00120H 0012FH 00010H UNNAMED", true},
    {" Start  Stop   Length Name               Class", " 0000H 0010FH _TEXT CODE", false},
    {"  Address         Publics by Name", " 0000:0100       MAIN", true},
    {"  Address         Publics by Value", " 0000:0038  Abs  LIMIT", true},
    {"  Address         Publics by Name", " 0000:0200  Idle  UNUSED", true},
    {"  Address         Publics by Name", " 0000:XYZ        BROKEN", false},
    {"  Address         Publics by Name", " 12345:0000      TOO_FAR", false},
    {"Detailed map of segments", " 0000:0000 0110 C=CODE   S=_TEXT          G=DGROUP  M=PROG.ASM ACBP=28", true},
    {"Detailed map of segments", " C=CODE S=_TEXT", false},
    {"Line numbers for prog.obj(PROG.ASM) segment _TEXT", "     5 0000:0100     6 0000:0103     7 0000:0105", true},
    {"Line numbers for prog.obj(PROG.ASM) segment _TEXT", "     5 0000:0100     6", false},
    {"", " 00000H 0010FH 00110H _TEXT              CODE", false},  // no heading yet
};

TEST(LinkMap, ReadsTheRowsOfEachSection) {
    for (const auto& c : Rows) {
        SCOPED_TRACE(c.row);
        const TLinkMap map = ReadLinkMap(std::string(c.heading) + "\r\n\r\n" + c.row + "\r\n");
        EXPECT_EQ(map.SkippedLines, c.read ? 0 : 1);
    }
    const TLinkMap publics = ReadLinkMap("  Address         Publics by Value\n 0000:0038  Abs  LIMIT\n");
    ASSERT_EQ(publics.Publics.size(), 1u);
    EXPECT_EQ(publics.Publics[0].Name, "LIMIT");
    EXPECT_TRUE(publics.Publics[0].Absolute);

    const TLinkMap lines =
        ReadLinkMap("Line numbers for prog.obj(PROG.ASM) segment _TEXT\n\n     5 0000:0100     6 0000:0103\n");
    ASSERT_EQ(lines.LineNumbers.size(), 2u);
    EXPECT_EQ(lines.LineNumbers[1].File, "PROG.ASM");
    EXPECT_EQ(lines.LineNumbers[1].Segment, "_TEXT");
    EXPECT_EQ(lines.LineNumbers[1].Line, 6);
    EXPECT_EQ(lines.LineNumbers[1].Address, (TMapAddress{0, 0x103}));

    const TLinkMap com = ReadLinkMap(
        " Start  Stop   Length Name               Class\n\n 00000H 0010FH 00110H _TEXT              CODE\n\n"
        "Program entry point at 0000:0100\n");
    ASSERT_EQ(com.Segments.size(), 1u);
    EXPECT_EQ(com.Entry, (TMapAddress{0, 0x100}));
}

TEST(LinkMap, NothingReadableGivesAnEmptyMap) {
    for (const char* text : {"", "Warning: No stack\n", "\xff\xfe\x00garbage", "Program entry point at nowhere\n"}) {
        const TLinkMap map = ReadLinkMap(text);
        EXPECT_TRUE(map.Segments.empty());
        EXPECT_FALSE(map.Entry.has_value());
    }
}

} // namespace
} // namespace korvel
