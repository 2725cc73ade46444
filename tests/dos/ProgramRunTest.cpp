// Whole programs in the machine: output through each service, input from keys and from streams,
// the command line, return codes, memory, the .EXE loader's relocations, hooked interrupts, and
// what the machine refuses to do.
#include "DosTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using test::RunProgram;
using test::TRunOptions;

std::string Bytes(const TScreenRow& row, int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) text += static_cast<char>(row[i].Character);
    return text;
}

TEST(ProgramRunTest, EachOutputServiceWritesWhereDosWrites) {
    struct TCase {
        const char* Service;
        std::string Output, Error, Screen;
    };
    const TCase cases[] = {
        {"2", "Hi!\r\n", "", ""},
        {"6", "Hi!\r\n", "", ""},
        {"9", "Hi!\r\n", "", ""},
        {"h", "Hi!\r\n", "", ""},
        {"e", "", "Hi!\r\n", ""},
        {"r", "\x8F\xE0\xA8\xA2\xA5\xE2\r\n", "", ""},
        // With standard output redirected, what goes through the BIOS is on the screen alone.
        {"t", "", "", "Hi!\n"},
        {"v", "", "", "\n\nHi!\n"},
        {"a", "", "", "\n     HHH\n"},
    };
    test::TemporaryFolder folder;
    for (const TCase& c : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("PRINT.COM"), test::Given(c.Service));
        EXPECT_EQ(run.Ending.Reason, TEndReason::Exited) << c.Service;
        EXPECT_EQ(run.Output, c.Output) << c.Service;
        EXPECT_EQ(run.Error, c.Error) << c.Service;
        EXPECT_EQ(run.ScreenText, c.Screen) << c.Service;
    }
}

TEST(ProgramRunTest, AttributesReachTheScreenCells) {
    test::TemporaryFolder folder;
    const test::TProgramRun video = RunProgram(folder.Path(), test::DosProgram("PRINT.COM"), test::Given("v"));
    EXPECT_EQ(video.Screen.Rows[2][0], (TScreenCell{'H', 0x4F}));
    EXPECT_EQ(video.Screen.Rows[2][2], (TScreenCell{'!', 0x4F}));
    EXPECT_EQ(video.Screen.Rows[2][3], (TScreenCell{' ', 0x07}));
    const test::TProgramRun attribute = RunProgram(folder.Path(), test::DosProgram("PRINT.COM"), test::Given("a"));
    for (int column = 5; column < 8; ++column) EXPECT_EQ(attribute.Screen.Rows[1][column], (TScreenCell{'H', 0x1E}));
    EXPECT_EQ(attribute.Screen.Rows[1][8], (TScreenCell{' ', 0x07}));
    // Function 09h leaves the cursor where it was.
    EXPECT_EQ(attribute.Screen.CursorRow, 1);
    EXPECT_EQ(attribute.Screen.CursorColumn, 5);
}

TEST(ProgramRunTest, ConsoleOutputGoesOnTheScreenAsATeletype) {
    test::TemporaryFolder folder;
    const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("PRINT.COM"),
                                             test::Given("9", "", true, true));
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.Teletype, "Hi!\r\n");
    EXPECT_EQ(Bytes(run.Screen.Rows[0], 0, 4), "Hi! ");
    EXPECT_EQ(run.Screen.CursorRow, 1);
    EXPECT_EQ(run.Screen.CursorColumn, 0);
}

TEST(ProgramRunTest, VideoMemoryAndTheBiosShowTheSameScreen) {
    test::TemporaryFolder folder;
    const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("VIDEO.COM"));
    EXPECT_EQ(run.Output, "read back\r\nvideo mode 3\r\n");
    EXPECT_EQ(run.Screen.Rows[3][0], (TScreenCell{'X', 0x1F}));
    EXPECT_EQ(run.Screen.Rows[3][1], (TScreenCell{'Y', 0x1F}));
    EXPECT_EQ(run.Screen.Rows[3][2], (TScreenCell{'Z', 0x0E}));
    EXPECT_EQ(run.Screen.CursorRow, 4);
    EXPECT_EQ(run.Screen.CursorColumn, 7);
}

TEST(ProgramRunTest, InputFromStreamsAndFromKeys) {
    struct TCase {
        const char* Name;
        const char* Mode;
        bool Keys; // typed at the console, else standard input is a stream
        std::string Input;
        std::string Output;
        std::string Screen;
    };
    const TCase cases[] = {
        {"0Ah line", "a", false, "hello\r\nrest", "hello\r[hello]\r\n", ""},
        {"0Ah line at the end of the input", "a", false, "abc", "abc\r[abc]\r\n", ""},
        // Room for 20 is 19 characters and the CR: the rest beeps.
        {"0Ah backspace and a full line", "a", true, "ab\bc0123456789012345678xyz\r",
         "ab\b \bc01234567890123456\a\a\a\a\a\r[ac01234567890123456]\r\n", ""},
        {"01h echoes", "1", false, "ab.c", "ab.\r\n<ab.>\r\n", ""},
        {"08h does not", "8", false, "ab.c", "\r\n<ab.>\r\n", ""},
        {"3Fh from a stream", "r", false, "line one\r\nrest", "{line one\r\nrest}14\r\n", ""},
        {"3Fh from the console: a line", "r", true, "ab\bc\rzz", "{ac\r\n}4\r\n", "ac\n"},
        {"INT 16h keys", "k", false, "a\r", "1E61 1C0D \r\n", ""},
    };
    test::TemporaryFolder folder;
    for (const TCase& c : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("INPUT.COM"),
                                                 test::Given(c.Mode, c.Input, c.Keys));
        EXPECT_EQ(run.Ending.Reason, TEndReason::Exited) << c.Name;
        EXPECT_EQ(run.Output, c.Output) << c.Name;
        EXPECT_EQ(run.ScreenText, c.Screen) << c.Name;
    }
}

TEST(ProgramRunTest, TheConsoleEndsAProgramOnCtrlCAndWhenItsKeysHaveEnded) {
    struct TCase {
        const char* Mode;
        std::string Keys;
        TEndReason Reason;
        std::string Output;
    };
    const TCase cases[] = {
        {"1", "a\x03", TEndReason::CtrlC, "a"},
        {"a", "ab\x03", TEndReason::CtrlC, "ab"},
        {"1", "ab", TEndReason::InputEnded, "ab"},
        {"k", "", TEndReason::InputEnded, ""},
    };
    test::TemporaryFolder folder;
    for (const TCase& c : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("INPUT.COM"),
                                                 test::Given(c.Mode, c.Keys, true));
        EXPECT_EQ(run.Ending.Reason, c.Reason) << c.Mode << " " << c.Keys;
        EXPECT_EQ(run.Output, c.Output) << c.Mode << " " << c.Keys;
    }
}

TEST(ProgramRunTest, ReturnCodesOfEachWayToEnd) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"c7", 7}, {"cz", 200}, {"c0", 0}, {"0", 0}, {"i", 0}, {"r", 0}, {"", 0},
    };
    test::TemporaryFolder folder;
    for (const auto& [how, code] : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("EXIT.COM"), test::Given(how));
        EXPECT_EQ(run.Ending.Reason, TEndReason::Exited) << how;
        EXPECT_EQ(run.Ending.ReturnCode, code) << how;
    }
}

TEST(ProgramRunTest, TheCommandTailTheControlBlocksAndTheProgramsPath) {
    const auto expected = [](const char* tail, const char* fcb1, const char* fcb2, int ax) {
        return std::string("tail=[") + tail + "]\r\nfcb1=" + fcb1 + "\r\nfcb2=" + fcb2 + "\r\nax=" + std::to_string(ax) +
               "\r\npath=C:\\ARGS.COM\r\n";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", expected("", "0:           ", "0:           ", 0)},
        {"hello.txt world", expected(" hello.txt world", "0:HELLO   TXT", "0:WORLD      ", 0)},
        {"a:x.y *.c", expected(" a:x.y *.c", "1:X       Y  ", "0:????????C  ", 0x00FF)},
        {"c:data.dat b:", expected(" c:data.dat b:", "3:DATA    DAT", "2:           ", 0xFF00)},
        {"/LOG   -x", expected(" /LOG   -x", "0:           ", "0:-X         ", 0)},
        {"verylongname.text", expected(" verylongname.text", "0:VERYLONGTEX", "0:           ", 0)},
        {"\x8F\xE0\xA8.\xA2", expected(" \x8F\xE0\xA8.\xA2", "0:\x8F\xE0\xA8     \xA2  ", "0:           ", 0)},
    };
    test::TemporaryFolder folder;
    for (const auto& [parameters, output] : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("ARGS.COM"), test::Given(parameters));
        EXPECT_EQ(run.Output, output) << parameters;
    }
}

TEST(ProgramRunTest, MemoryBlocksAsDosKeepsThem) {
    test::TemporaryFolder folder;
    const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("MEMORY.COM"));
    // The program's PSP is at 0104h: the environment takes two paragraphs after the first
    // control block at 0100h.
    EXPECT_EQ(run.Output, "all taken: error 8, largest 0\r\n"
                          "shrink: ok\r\n"
                          "take 4 KB: ok\r\n"
                          "written: ok\r\n"
                          "ask too much: error 8, largest 36346\r\n"
                          "take the rest: ok\r\n"
                          "one more: error 8, largest 0\r\n"
                          "free the rest: ok\r\n"
                          "free 4 KB: ok\r\n"
                          "free no block: error 9\r\n"
                          "grow: error 8, largest 40700\r\n");
    EXPECT_EQ(run.Ending.ReturnCode, 0);
}

TEST(ProgramRunTest, AnExeIsRelocatedAndStartsWithItsHeadersStack) {
    test::TemporaryFolder folder;
    const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("RELOCATED.EXE"));
    EXPECT_EQ(run.Output, "data found\r\nfar call\r\nfar pointer\r\nstack as in the header\r\n");
    EXPECT_EQ(run.Ending.Reason, TEndReason::Exited);
    EXPECT_EQ(run.Ending.ReturnCode, 3);
}

TEST(ProgramRunTest, AProgramsOwnHandlersChainToDosAndTheClockTicks) {
    test::TemporaryFolder folder;
    const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("CHAINED.COM"));
    EXPECT_EQ(run.Output, "through the hook\r\nerror 2 came back\r\nticks came\r\n");
    EXPECT_EQ(run.Ending.ReturnCode, 7); // the INT 21h calls between hooking and unhooking
}

TEST(ProgramRunTest, WhatTheMachineDoesNotOfferEndsTheProgramAtItsInstruction) {
    struct TCase {
        const char* What;
        TEndReason Reason;
        uint8_t Interrupt;
        uint16_t Function;
        uint16_t Port;
        std::string Instruction; // the bytes at the address the ending names
    };
    const TCase cases[] = {
        {"5", TEndReason::UnsupportedService, 0x21, 0x5C, 0, "\xCD\x21"},
        {"k", TEndReason::UnsupportedService, 0x16, 0x05, 0, "\xCD\x16"},
        {"m", TEndReason::UnsupportedInterrupt, 0x33, 0, 0, "\xCD\x33"},
        {"g", TEndReason::VideoMode, 0, 0x13, 0, "\xCD\x10"},
        {"p", TEndReason::PortAccess, 0, 0, 0x61, "\xE4\x61"},
        {"f", TEndReason::FloatingPoint, 0, 0, 0, "\xD9\x06"},
        {"d", TEndReason::DivideError, 0, 0, 0, "\xF6\xF3"},
        {"x", TEndReason::InvalidInstruction, 0, 0, 0, "\x0F\xFF"},
    };
    test::TemporaryFolder folder;
    const std::string program = test::ReadFile(test::DosProgram("UNSUPPORTED.COM"));
    for (const TCase& c : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("UNSUPPORTED.COM"), test::Given(c.What));
        EXPECT_EQ(run.Output, "before\r\n") << c.What;
        EXPECT_EQ(run.Ending.Reason, c.Reason) << c.What;
        EXPECT_EQ(run.Ending.Interrupt, c.Interrupt) << c.What;
        EXPECT_EQ(run.Ending.Function, c.Function) << c.What;
        EXPECT_EQ(run.Ending.Port, c.Port) << c.What;
        ASSERT_GE(run.Ending.Where.Offset, 0x100) << c.What;
        EXPECT_EQ(program.substr(run.Ending.Where.Offset - 0x100u, c.Instruction.size()), c.Instruction) << c.What;
    }
}

TEST(ProgramRunTest, DivisionsAProcessorRefusesEndAsDivideErrors) {
    // Some of these the processor library would carry out with a host division that traps.
    const std::pair<const char*, std::string> cases[] = {
        {"w", "\xF7\xF9"},             // IDIV CX
        {"m", "\xF7\x78\x02"},         // IDIV WORD [BX+SI+2]
        {"d", "\x66\x67\xF7\x7C\x73\x04"}, // IDIV DWORD [EBX+ESI*2+4]
        {"s", "\x36\xF7\x3F"},         // IDIV WORD [SS:BX]
        {"a", "\xD4\x00"},             // AAM 0
        {"b", "\xF6\xF9"},             // IDIV CL
        {"2", "\xF7\xF9"},             // IDIV CX, by 2
    };
    test::TemporaryFolder folder;
    const std::string program = test::ReadFile(test::DosProgram("DIVIDE.COM"));
    for (const auto& [what, instruction] : cases) {
        const test::TProgramRun run = RunProgram(folder.Path(), test::DosProgram("DIVIDE.COM"), test::Given(what));
        EXPECT_EQ(run.Ending.Reason, TEndReason::DivideError) << what;
        ASSERT_GE(run.Ending.Where.Offset, 0x100) << what;
        EXPECT_EQ(program.substr(run.Ending.Where.Offset - 0x100u, instruction.size()), instruction) << what;
    }
}

} // namespace
} // namespace korvel
