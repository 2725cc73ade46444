// The debug fixtures as the stand-in TASM and TLINK give them (tests/toolchain/standin/debug):
// the listing, the map and the program describe the same bytes, and the listing's lines are the
// sources' lines. The program is loaded as DOS loads it, so the addresses are those a debugger
// sees.
#include "BlankText.h"
#include "DebugInfo.h"
#include "FileIO.h"
#include "LineSplitting.h"
#include "ListingReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korvel {
namespace {

constexpr uint16_t Psp = 0x1000;

std::string Prepared(const std::string& name) { return ReadFileBytes(std::string(KORVEL_DEBUG_FIXTURES) + "/" + name); }

std::string Source(const std::string& name) {
    return ReadFileBytes(std::string(KORVEL_SOURCE_DIR) + "/tests/toolchain/standin/debug/" + name);
}

uint16_t Word(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// A megabyte of memory with the program loaded at Psp as DOS loads it.
struct LoadedProgram {
    std::vector<uint8_t> Memory = std::vector<uint8_t>(0x100000, 0xCC);
    uint16_t Base = 0;
    std::optional<TFarAddress> Entry;

    LoadedProgram(const std::string& program, bool com) {
        Base = TDebugInfo::BaseSegmentOf(com, Psp);
        if (com) {
            std::memcpy(&Memory[Psp * 16 + 0x100], program.data(), program.size());
            Entry = TFarAddress{Psp, 0x100};
            return;
        }
        const size_t header = Word(program, 8) * size_t{16};
        std::memcpy(&Memory[Base * 16], program.data() + header, program.size() - header);
        for (size_t i = 0; i < Word(program, 6); ++i) {
            const size_t entry = Word(program, 0x18) + 4 * i;
            const size_t at = Base * size_t{16} + Word(program, entry + 2) * size_t{16} + Word(program, entry);
            const uint16_t fixed = static_cast<uint16_t>(Memory[at] | Memory[at + 1] << 8) + Base;
            Memory[at] = static_cast<uint8_t>(fixed);
            Memory[at + 1] = static_cast<uint8_t>(fixed >> 8);
        }
        Entry = TFarAddress{static_cast<uint16_t>(Base + Word(program, 0x16)), Word(program, 0x14)};
    }

    std::vector<uint8_t> At(TFarAddress address, size_t length) const {
        const uint8_t* start = &Memory[address.Linear()];
        return std::vector<uint8_t>(start, start + length);
    }
};

struct Fixture {
    const char* Name;
    const char* Program;
    bool Com;
};

class FixtureAgreement : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override {
        const Fixture& fixture = GetParam();
        listing_ = ReadListing(Prepared(std::string(fixture.Name) + ".LST"));
        map_ = ReadLinkMap(Prepared(std::string(fixture.Name) + ".MAP"));
        program_ = std::make_unique<LoadedProgram>(Prepared(fixture.Program), fixture.Com);
        info_ = TDebugInfo(listing_, &map_, program_->Base);
    }
    TListing listing_;
    TLinkMap map_;
    std::unique_ptr<LoadedProgram> program_;
    TDebugInfo info_;
};

TEST_P(FixtureAgreement, EveryListedLinesCodeIsAtItsAddressInTheProgram) {
    EXPECT_EQ(listing_.SkippedLines, 0);
    EXPECT_EQ(map_.SkippedLines, 0);
    EXPECT_TRUE(info_.UnplacedSegments().empty());
    EXPECT_EQ(info_.Entry(), program_->Entry);
    int checked = 0;
    for (const auto& line : listing_.Lines) {
        if (!line.Offset || line.Bytes.empty()) continue;
        SCOPED_TRACE(line.Text);
        EXPECT_TRUE(line.BytesKnown);
        const auto address = info_.AddressIn(line.Segment, *line.Offset);
        ASSERT_TRUE(address.has_value());
        const auto loaded = program_->At(*address, line.Bytes.size());
        for (size_t i = 0; i < line.Bytes.size(); ++i) {
            if (line.Bytes[i] != UnfixedByte) {
                EXPECT_EQ(loaded[i], line.Bytes[i]) << "byte " << i;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// Line k of the listing's file is line k of the source: the readers' places are the editor's.
TEST_P(FixtureAgreement, ListedLinesAreTheSourcesLines) {
    std::vector<std::vector<std::string>> files;
    const std::string main = std::string(GetParam().Name) + ".ASM";
    for (size_t i = 0; i < listing_.Files.size(); ++i) {
        const std::string text = Source(i == 0 ? main : listing_.Files[i]);
        ASSERT_FALSE(text.empty()) << listing_.Files[i];
        files.push_back(StringListFromText(text));
    }
    int compared = 0;
    for (const auto& line : listing_.Lines) {
        if (line.Expansion) continue;
        ASSERT_LE(static_cast<size_t>(line.Line), files[line.File].size());
        EXPECT_EQ(std::string(TrimBlanks(files[line.File][line.Line - 1])), line.Text);
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(files[0].size() + (files.size() > 1 ? files[1].size() : 0)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureAgreement,
                         ::testing::Values(Fixture{"DEBUGEXE", "DEBUGEXE.EXE", false},
                                           Fixture{"DEBUGCOM", "DEBUGCOM.COM", true}),
                         [](const auto& fixture) { return std::string(fixture.param.Name); });

// What the debugger will ask of the .EXE fixture: a line in the INCLUDE file, a macro's invoking
// line, variables with their initial values.
TEST(DebugFixture, TheExeProgramsLinesAndVariablesAreFound) {
    const TListing listing = ReadListing(Prepared("DEBUGEXE.LST"));
    const TLinkMap map = ReadLinkMap(Prepared("DEBUGEXE.MAP"));
    const LoadedProgram program(Prepared("DEBUGEXE.EXE"), false);
    const TDebugInfo info(listing, &map, program.Base);
    const auto library = info.FindFile("DEBUGLIB.INC");
    ASSERT_TRUE(library.has_value());

    const auto procedure = info.AddressOf({*library, 11});  // mov dl, al
    ASSERT_TRUE(procedure.has_value());
    EXPECT_EQ(program.At(*procedure, 2), (std::vector<uint8_t>{0x88, 0xC2}));
    const auto invocation = info.AddressOf({0, 27});  // print_text greeting: its mov ah, 9
    ASSERT_TRUE(invocation.has_value());
    EXPECT_EQ(program.At(*invocation, 2), (std::vector<uint8_t>{0xB4, 0x09}));
    EXPECT_EQ(info.PlaceAt(invocation->Linear() + 3), (TListingPlace{0, 27}));  // mov dx, offset greeting
    EXPECT_EQ(info.LineWithCodeFrom({0, 22}), (TListingPlace{0, 23}));        // add_next: a label alone

    const TVariable* numbers = info.FindVariable("numbers");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->ElementSize, 2);
    EXPECT_EQ(numbers->Length, 8u);
    EXPECT_EQ(program.At(numbers->Address, 8), (std::vector<uint8_t>{1, 0, 2, 0, 2, 0, 4, 0}));
    const TVariable* big = info.FindVariable("BIG");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(program.At(big->Address, 4), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    // DS is the data segment's paragraph, as "mov ax, data" sets it.
    const TVariable* greeting = info.FindVariable("greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->Address.Offset, 0);
    const auto load = info.AddressOf({0, 17});  // mov ax, data
    ASSERT_TRUE(load.has_value());
    const auto segment = program.At(TFarAddress{load->Segment, static_cast<uint16_t>(load->Offset + 1)}, 2);
    EXPECT_EQ(segment[0] | segment[1] << 8, greeting->Address.Segment);
}

} // namespace
} // namespace korvel
