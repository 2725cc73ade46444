// The tools' output read into messages: a table of lines as TASM and TLINK print them.
#include "ToolMessages.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct LineCase {
    TBuildTool tool;
    const char* line;
    bool listed;
    TMessageKind kind;
    const char* file;
    int lineNumber;
    const char* macro;
    const char* text;
};

constexpr TBuildTool Asm = TBuildTool::Assembler;
constexpr TBuildTool Link = TBuildTool::Linker;
constexpr TMessageKind Error = TMessageKind::Error;
constexpr TMessageKind Warning = TMessageKind::Warning;
constexpr TMessageKind Fatal = TMessageKind::Fatal;
constexpr TMessageKind Other = TMessageKind::Other;

const LineCase Lines[] = {
    {Asm, "**Error** hello.asm(12) Undefined symbol: FOO", true, Error, "hello.asm", 12, "", "Undefined symbol: FOO"},
    {Asm, "*Warning* HELLO.ASM(5) Argument needs type override", true, Warning, "HELLO.ASM", 5, "",
     "Argument needs type override"},
    {Asm, "**Fatal** hello.asm(3) Can't locate file: IO.INC", true, Fatal, "hello.asm", 3, "",
     "Can't locate file: IO.INC"},
    {Asm, "**Fatal** Command line: Can't locate file: NOSUCH.ASM", true, Fatal, "", 0, "",
     "Command line: Can't locate file: NOSUCH.ASM"},
    // Inside macro expansions: the line of the file, then the line within each macro.
    {Asm, "**Error** hello.asm(40) PRINT(3) Undefined symbol: X", true, Error, "hello.asm", 40, "PRINT(3)",
     "Undefined symbol: X"},
    {Asm, "**Error** hello.asm(40) OUTER(2) INNER(5) Illegal instruction", true, Error, "hello.asm", 40,
     "OUTER(2) INNER(5)", "Illegal instruction"},
    {Asm, "**Error** hello.asm(9) REPT(2) Value out of range", true, Error, "hello.asm", 9, "REPT(2)",
     "Value out of range"},
    // In included files, named as the directive or the search found them.
    {Asm, "**Error** C:\\SRC\\IO.INC(7) Extra characters on line", true, Error, "C:\\SRC\\IO.INC", 7, "",
     "Extra characters on line"},
    {Asm, "*Warning* io.inc(1) Open segment: _TEXT", true, Warning, "io.inc", 1, "", "Open segment: _TEXT"},
    // Text that looks like a place but is not one.
    {Asm, "**Error** hello.asm(20) Need right parenthesis (", true, Error, "hello.asm", 20, "", "Need right parenthesis ("},
    {Asm, "**Error** hello.asm(21) 3(4) is not a macro", true, Error, "hello.asm", 21, "", "3(4) is not a macro"},
    {Asm, "**Error** hello.asm() Bad place", true, Error, "", 0, "", "hello.asm() Bad place"},
    // Banner, counts and blank lines are left out.
    {Asm, "Turbo Assembler  Version 4.1  Copyright (c) 1988, 1996 Borland International", false, Other, "", 0, "", ""},
    {Asm, "Assembling file:   hello.asm", false, Other, "", 0, "", ""},
    {Asm, "Error messages:    1", false, Other, "", 0, "", ""},
    {Asm, "Warning messages:  None", false, Other, "", 0, "", ""},
    {Asm, "Passes:            1", false, Other, "", 0, "", ""},
    {Asm, "Remaining memory:  453k", false, Other, "", 0, "", ""},
    {Asm, "   ", false, Other, "", 0, "", ""},
    // Anything else stands as it is.
    {Asm, "Illegal command: C:\\TOOLS\\TASM.EXE.", true, Other, "", 0, "", "Illegal command: C:\\TOOLS\\TASM.EXE."},
    {Asm, "Error: looks like the linker's", true, Other, "", 0, "", "Error: looks like the linker's"},

    {Link, "Turbo Link  Version 7.1.30.1. Copyright (c) 1987, 1996 Borland International", false, Other, "", 0, "", ""},
    {Link, "Error: Undefined symbol FOO in module HELLO.ASM", true, Error, "HELLO.ASM", 0, "",
     "Undefined symbol FOO in module HELLO.ASM"},
    {Link, "Error: Fixup overflow at _TEXT:0005, target = FOO in module HELLO.ASM", true, Error, "HELLO.ASM", 0, "",
     "Fixup overflow at _TEXT:0005, target = FOO in module HELLO.ASM"},
    {Link, "Warning: No stack", true, Warning, "", 0, "", "No stack"},
    {Link, "Warning: Debug info switch ignored for .COM files", true, Warning, "", 0, "",
     "Debug info switch ignored for .COM files"},
    {Link, "Fatal: Unable to open file 'X.OBJ'", true, Fatal, "", 0, "", "Unable to open file 'X.OBJ'"},
    {Link, "Fatal: Cannot generate COM file : invalid initial entry point address", true, Fatal, "", 0, "",
     "Cannot generate COM file : invalid initial entry point address"},
    // Older linkers name no kind for undefined symbols.
    {Link, "Undefined symbol 'FOO' in module HELLO.ASM", true, Error, "HELLO.ASM", 0, "",
     "Undefined symbol 'FOO' in module HELLO.ASM"},
    {Link, "**Error** hello.asm(1) the assembler's", true, Other, "", 0, "", "**Error** hello.asm(1) the assembler's"},
    {Link, "", false, Other, "", 0, "", ""},
};

TEST(ToolMessagesTest, LinesAsTheToolsPrintThem) {
    for (const LineCase& c : Lines) {
        SCOPED_TRACE(c.line);
        bool listed = false;
        const TToolMessage message = ParseToolLine(c.tool, c.line, listed);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(message.Raw, c.line);
        EXPECT_EQ(message.Tool, c.tool);
        if (!c.listed) continue;
        EXPECT_EQ(message.Kind, c.kind);
        EXPECT_EQ(message.File, c.file);
        EXPECT_EQ(message.Line, c.lineNumber);
        EXPECT_EQ(message.Macro, c.macro);
        EXPECT_EQ(message.Text, c.text);
    }
}

TEST(ToolMessagesTest, AWholeOutputKeepsItsMessagesInOrderWhateverTheLineEnds) {
    const std::string output =
        "Turbo Assembler  Version 4.1  Copyright (c) 1988, 1996 Borland International\r\n\r\n"
        "Assembling file:   hello.asm\r\n"
        "**Error** hello.asm(3) Undefined symbol: FOO\r\n"
        "*Warning* hello.asm(5) Open procedure: MAIN\n"
        "something else\r"
        "**Error** hello.asm(9) Illegal instruction\r\n"
        "Error messages:    2\r\nWarning messages:  1\r\nPasses:            1\r\nRemaining memory:  453k\r\n\r\n";
    const std::vector<TToolMessage> messages = ParseToolOutput(TBuildTool::Assembler, output);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].Line, 3);
    EXPECT_EQ(messages[1].Kind, TMessageKind::Warning);
    EXPECT_EQ(messages[2].Kind, TMessageKind::Other);
    EXPECT_EQ(messages[2].Text, "something else");
    EXPECT_EQ(messages[3].Line, 9);

    const TMessageCounts counts = CountMessages(messages);
    EXPECT_EQ(counts.Errors, 2);
    EXPECT_EQ(counts.Warnings, 1);
    EXPECT_TRUE(ParseToolOutput(TBuildTool::Linker, "").empty());
}

TEST(ToolMessagesTest, FatalErrorsCountAsErrors) {
    const std::vector<TToolMessage> messages =
        ParseToolOutput(TBuildTool::Linker, "Warning: No stack\r\nFatal: Unable to open file 'X.OBJ'\r\n");
    const TMessageCounts counts = CountMessages(messages);
    EXPECT_EQ(counts.Errors, 1);
    EXPECT_EQ(counts.Warnings, 1);
}

TEST(ToolMessagesTest, BytesOfTheDosCodePageStayAsTheyAre) {
    const std::string line = "**Error** hello.asm(2) Undefined symbol: \x8F\xE0\xA8"; // cp866 "При"
    bool listed = false;
    EXPECT_EQ(ParseToolLine(TBuildTool::Assembler, line, listed).Text, "Undefined symbol: \x8F\xE0\xA8");
}

} // namespace
} // namespace korvel
