// Loading .COM and .EXE programs: what the header asks for, and clear refusals of programs that
// are missing, too large or damaged.
#include "DosTestSupport.h"
#include "MachineText.h"
#include "ProgramLoader.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvel {
namespace {

void PutWord(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// An .EXE of a 32-byte header and `code` (padded to 64 bytes), the relocation table at 1Ch.
std::string Exe(const std::string& code, uint16_t minimum = 0, uint16_t maximum = 0xFFFF,
                std::vector<std::pair<uint16_t, uint16_t>> relocations = {}) {
    std::string image = code;
    image.resize(64, '\x90');
    const uint16_t headerParagraphs = static_cast<uint16_t>((0x1C + relocations.size() * 4 + 15) / 16);
    std::string header(headerParagraphs * 16u, '\0');
    header[0] = 'M';
    header[1] = 'Z';
    const size_t total = header.size() + image.size();
    PutWord(header, 2, static_cast<uint16_t>(total % 512));
    PutWord(header, 4, static_cast<uint16_t>((total + 511) / 512));
    PutWord(header, 6, static_cast<uint16_t>(relocations.size()));
    PutWord(header, 8, headerParagraphs);
    PutWord(header, 0x0A, minimum);
    PutWord(header, 0x0C, maximum);
    PutWord(header, 0x0E, 2);      // SS: 20h bytes into the image
    PutWord(header, 0x10, 0x0100); // SP
    PutWord(header, 0x14, 0x0004); // IP
    PutWord(header, 0x16, 0);      // CS
    PutWord(header, 0x18, 0x1C);
    for (size_t i = 0; i < relocations.size(); ++i) {
        PutWord(header, 0x1C + i * 4, relocations[i].first);
        PutWord(header, 0x1E + i * 4, relocations[i].second);
    }
    return header + image;
}

class LoaderTest : public ::testing::Test {
protected:
    TLoadedProgram Load(const std::string& bytes, std::string_view tail = "") {
        const std::string path = folder_.PathOf("PROGRAM.EXE");
        test::WriteFile(path, bytes);
        return LoadProgram(memory_, arena_, path, tail);
    }

    test::TemporaryFolder folder_;
    TDosMemory memory_;
    TMemoryArena arena_{memory_, FirstMemoryBlock};
};

TEST_F(LoaderTest, AnExeStartsWhereItsHeaderSaysWithTheMemoryItAsks) {
    // A word at image offset 1 (after B8h) holds segment 3 before relocation.
    const TLoadedProgram program = Load(Exe(std::string("\xB8\x03\x00", 3), 0x10, 0x20, {{1, 0}}));
    EXPECT_EQ(program.Kind, TProgramKind::Exe);
    EXPECT_EQ(program.LoadSegment, program.Psp + 0x10);
    EXPECT_EQ(program.Entry.Cs, program.LoadSegment);
    EXPECT_EQ(program.Entry.Ip(), 4);
    EXPECT_EQ(program.Entry.Ss, program.LoadSegment + 2);
    EXPECT_EQ(program.Entry.Sp(), 0x100);
    EXPECT_EQ(program.Entry.Ds, program.Psp);
    EXPECT_EQ(program.Entry.Es, program.Psp);
    EXPECT_EQ(memory_.Word(Linear(program.LoadSegment, 1)), program.LoadSegment + 3);
    // PSP, four paragraphs of image, then the most it asked for.
    EXPECT_EQ(memory_.Word(Linear(program.Psp, 2)), program.Psp + 0x10 + 4 + 0x20);
    EXPECT_EQ(program.DosPath, "C:\\PROGRAM.EXE");
}

TEST_F(LoaderTest, AComHasItsSegmentAndAllTheMemory) {
    const TLoadedProgram program = Load("\xC3", "x y");
    EXPECT_EQ(program.Kind, TProgramKind::Com);
    EXPECT_EQ(program.Entry.Cs, program.Psp);
    EXPECT_EQ(program.Entry.Ss, program.Psp);
    EXPECT_EQ(program.Entry.Ip(), 0x100);
    EXPECT_EQ(program.Entry.Sp(), 0xFFFE);
    EXPECT_EQ(memory_.Word(Linear(program.Psp, 0xFFFE)), 0);
    EXPECT_EQ(memory_.Word(Linear(program.Psp, 2)), ConventionalEndSegment);
    EXPECT_EQ(memory_.Read(Linear(program.Psp, 0), 2), "\xCD\x20");
    EXPECT_EQ(memory_.Read(Linear(program.Psp, 0x80), 6), std::string("\x04 x y\r", 6));
    EXPECT_EQ(arena_.LargestFree(), 0);
}

TEST_F(LoaderTest, BrokenProgramsAreRefusedWithTheirProblem) {
    std::string shortHeader = Exe("");
    PutWord(shortHeader, 8, 1); // a header of 16 bytes cannot hold its own fields
    std::string noPages = Exe("");
    PutWord(noPages, 4, 0);
    std::string lastPageTooLong = Exe("");
    PutWord(lastPageTooLong, 2, 600);
    std::string headerPastTheFile = Exe("");
    PutWord(headerPastTheFile, 8, 0x100);
    std::string tableOutside = Exe("", 0, 0xFFFF, {{0, 0}});
    PutWord(tableOutside, 6, 500);
    const std::pair<std::string, TLoadProblem> cases[] = {
        {"MZ", TLoadProblem::ExeHeaderBroken},
        {shortHeader, TLoadProblem::ExeHeaderBroken},
        {noPages, TLoadProblem::ExeHeaderBroken},
        {lastPageTooLong, TLoadProblem::ExeHeaderBroken},
        {headerPastTheFile, TLoadProblem::ExeHeaderBroken},
        {tableOutside, TLoadProblem::ExeRelocationBroken},
        {Exe("", 0, 0xFFFF, {{0, 0xF000}}), TLoadProblem::ExeRelocationBroken},
        {Exe("", 0xFFFF), TLoadProblem::NotEnoughMemory},
        {std::string(0xFF01, '\x90'), TLoadProblem::ComTooLarge},
    };
    for (const auto& [bytes, problem] : cases) {
        try {
            Load(bytes);
            ADD_FAILURE() << "loaded " << bytes.size() << " bytes";
        } catch (const TLoadError& error) {
            EXPECT_EQ(error.Problem(), problem) << bytes.size() << " bytes";
        }
    }
    // A file shorter than its header says loads as far as it goes, as DOS loads it.
    std::string truncated = Exe("\xC3");
    truncated.resize(40);
    EXPECT_NO_THROW(Load(truncated));
}

TEST_F(LoaderTest, MissingFoldersAndLongCommandLinesAreRefused) {
    const auto problem = [&](const std::string& path, std::string_view tail) {
        try {
            LoadProgram(memory_, arena_, path, tail);
        } catch (const TLoadError& error) {
            return error.Problem();
        }
        ADD_FAILURE() << path;
        return TLoadProblem::CannotOpen;
    };
    test::WriteFile(folder_.PathOf("OK.COM"), "\xC3");
    EXPECT_EQ(problem(folder_.PathOf("MISSING.COM"), ""), TLoadProblem::CannotOpen);
    EXPECT_EQ(problem(folder_.Path().string(), ""), TLoadProblem::NotAFile);
    EXPECT_EQ(problem(folder_.PathOf("OK.COM"), std::string(126, 'x')), TLoadProblem::CommandLineTooLong);
    EXPECT_NO_THROW(LoadProgram(memory_, arena_, folder_.PathOf("OK.COM"), std::string(125, 'x')));
}

TEST(LoaderNamesTest, TheProgramsNameInDriveC) {
    const std::pair<const char*, const char*> cases[] = {
        {"hello.com", "HELLO.COM"},
        {"RELOC.EXE", "RELOC.EXE"},
        {"lab 1.v2.exe", "LAB1V2.EXE"},
        {"verylongname.exe", "VERYLONG.EXE"},
        {"Привет.com", "PROGRAM.COM"},
        {"program", "PROGRAM"},
    };
    for (const auto& [name, dos] : cases) EXPECT_EQ(ProgramDosName(name), dos) << name;
}

} // namespace
} // namespace korvel
