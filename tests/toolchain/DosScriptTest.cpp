// The batch files and [autoexec] lines the emulator runs, the exit codes they record, and the
// Run dialog's Parameters on their way to a DOS command line.
#include "DosScript.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

std::vector<std::string> ScriptLines(const std::string& script) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < script.size()) {
        const size_t end = script.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(script.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(DosScriptTest, ToolCommandLinesFollowTheProgramKindAndTheDebugger) {
    const TBuildPlan exe = MakeBuildPlan("HELLO", TProgramKind::Exe, true);
    EXPECT_EQ(exe.SourceName, "HELLO.ASM");
    EXPECT_EQ(exe.ProgramName, "HELLO.EXE");
    EXPECT_EQ(AssemblerCommand(exe), "C:\\TOOLS\\TASM.EXE /zi /iC:\\SRC HELLO.ASM,HELLO.OBJ");
    EXPECT_EQ(LinkerCommand(exe), "C:\\TOOLS\\TLINK.EXE /v HELLO.OBJ,HELLO.EXE");

    const TBuildPlan com = MakeBuildPlan("PROGRAM", TProgramKind::Com, true);
    EXPECT_EQ(AssemblerCommand(com), "C:\\TOOLS\\TASM.EXE /zi /iC:\\SRC PROGRAM.ASM,PROGRAM.OBJ");
    EXPECT_EQ(LinkerCommand(com), "C:\\TOOLS\\TLINK.EXE /t PROGRAM.OBJ,PROGRAM.COM");

    const TBuildPlan plain = MakeBuildPlan("HELLO", TProgramKind::Exe, false);
    EXPECT_EQ(AssemblerCommand(plain), "C:\\TOOLS\\TASM.EXE /iC:\\SRC HELLO.ASM,HELLO.OBJ");
    EXPECT_EQ(LinkerCommand(plain), "C:\\TOOLS\\TLINK.EXE HELLO.OBJ,HELLO.EXE");
}

TEST(DosScriptTest, ADebugInKorvelBuildNamesTheListingAndTheMap) {
    const struct {
        TProgramKind kind;
        bool debugger;
        const char* assembler;
        const char* linker;
    } cases[] = {
        {TProgramKind::Exe, false, "C:\\TOOLS\\TASM.EXE /l /iC:\\SRC LAB1.ASM,LAB1.OBJ,LAB1.LST",
         "C:\\TOOLS\\TLINK.EXE /m LAB1.OBJ,LAB1.EXE,LAB1.MAP"},
        {TProgramKind::Exe, true, "C:\\TOOLS\\TASM.EXE /zi /l /iC:\\SRC LAB1.ASM,LAB1.OBJ,LAB1.LST",
         "C:\\TOOLS\\TLINK.EXE /v /m LAB1.OBJ,LAB1.EXE,LAB1.MAP"},
        {TProgramKind::Com, true, "C:\\TOOLS\\TASM.EXE /zi /l /iC:\\SRC LAB1.ASM,LAB1.OBJ,LAB1.LST",
         "C:\\TOOLS\\TLINK.EXE /t /m LAB1.OBJ,LAB1.COM,LAB1.MAP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linker);
        const TBuildPlan plan = MakeBuildPlan("LAB1", c.kind, c.debugger, true);
        EXPECT_EQ(AssemblerCommand(plan), c.assembler);
        EXPECT_EQ(LinkerCommand(plan), c.linker);
        EXPECT_TRUE(HasLine(ScriptLines(BuildScript(plan)), std::string(c.linker) + " >LINK.OUT"));
    }
}

TEST(DosScriptTest, TheBuildScriptLinksOnlyAfterAGoodAssemblyAndRecordsBothExitCodes) {
    const TBuildPlan plan = MakeBuildPlan("HELLO", TProgramKind::Exe, false);
    const std::vector<std::string> lines = ScriptLines(BuildScript(plan));
    ASSERT_GT(lines.size(), 2 * 256u); // a line for each exit code of each tool
    EXPECT_EQ(lines[0], "@ECHO OFF");
    EXPECT_TRUE(HasLine(lines, AssemblerCommand(plan) + " >ASM.OUT"));
    EXPECT_TRUE(HasLine(lines, LinkerCommand(plan) + " >LINK.OUT"));
    EXPECT_TRUE(HasLine(lines, "ECHO 0 >ASM.RC"));
    EXPECT_TRUE(HasLine(lines, "IF ERRORLEVEL 255 ECHO 255 >>ASM.RC"));
    EXPECT_TRUE(HasLine(lines, "IF ERRORLEVEL 1 ECHO 1 >>LINK.RC"));
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("IF ERRORLEVEL 255 ECHO 255 >>ASM.RC"), at("IF ERRORLEVEL 1 GOTO END"));
    EXPECT_LT(at("IF ERRORLEVEL 1 GOTO END"), at("IF NOT EXIST HELLO.OBJ GOTO END"));
    EXPECT_LT(at("IF NOT EXIST HELLO.OBJ GOTO END"), at(LinkerCommand(plan) + " >LINK.OUT"));
    EXPECT_EQ(lines.back(), ":END");
}

TEST(DosScriptTest, RecordedExitCodes) {
    EXPECT_EQ(RecordedExitCode("0\r\n"), 0);
    EXPECT_EQ(RecordedExitCode("0 \r\n1 \r\n2 \r\n"), 2);
    EXPECT_EQ(RecordedExitCode("0\r\n255\r\n"), 255);
    EXPECT_EQ(RecordedExitCode("0\r\n1\r\n2\r\n3\r\n\r\n"), 3);
    EXPECT_EQ(RecordedExitCode(""), std::nullopt);
    EXPECT_EQ(RecordedExitCode("\r\n"), std::nullopt);
    // Only the script's lines count: a number from 0 to 255 alone on its line.
    EXPECT_EQ(RecordedExitCode("0\r\nIllegal command: 1987\r\n"), 0);
    EXPECT_EQ(RecordedExitCode("0\r\n256\r\n1000\r\n"), 0);
    EXPECT_EQ(RecordedExitCode("x1\r\n"), std::nullopt);
}

TEST(DosScriptTest, TheBuildsAutoexecMountsTheFolderRunsTheScriptAndLeaves) {
    EXPECT_EQ(BuildAutoexec("/tmp/korvel-build-ab12CD"),
              (std::vector<std::string>{"@MOUNT C \"/tmp/korvel-build-ab12CD\" >NUL", "@C:", "@CALL KORVEL.BAT", "@EXIT"}));
    const std::vector<std::string> run = RunAutoexec("/tmp/korvel-build-x");
    EXPECT_EQ(run, (std::vector<std::string>{"@MOUNT C \"/tmp/korvel-build-x/WORK\" >NUL",
                                             "@MOUNT D \"/tmp/korvel-build-x\" >NUL", "@C:", "@CALL D:\\KORVEL.BAT"}));
}

TEST(DosScriptTest, TheRunScriptLoadsCodePage866AndStartsTheProgramOrTheDebugger) {
    TRunPlan plan;
    plan.ProgramName = "HELLO.EXE";
    plan.Parameters = "-v 50%";
    std::vector<std::string> lines = ScriptLines(RunScript(plan));
    EXPECT_EQ(lines, (std::vector<std::string>{"@ECHO OFF", "KEYB RU 866 >NUL", "CLS", "D:\\HELLO.EXE -v 50%%"}));

    plan.Debug = true;
    plan.Parameters.clear();
    lines = ScriptLines(RunScript(plan));
    EXPECT_EQ(lines, (std::vector<std::string>{"@ECHO OFF", "KEYB RU 866 >NUL", "CLS", "SET PATH=D:\\TOOLS",
                                               "D:\\TOOLS\\TD.EXE D:\\HELLO.EXE"}));
}

TEST(DosScriptTest, ParametersThatDosCannotTakeAreRefusedNeverPassed) {
    TRunPlan plan;
    plan.ProgramName = "HELLO.EXE";
    using TProblem = TParametersCheck::TProblem;
    struct Case {
        const char* typed;
        TProblem problem;
        char32_t character;
        const char* bytes;
    };
    const Case cases[] = {
        {"", TProblem::None, 0, ""},
        {"-v input.txt \"a b\"", TProblem::None, 0, "-v input.txt \"a b\""},
        {"Привет Ёж №1", TProblem::None, 0, "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xA6 \xFC" "1"},
        {"100%", TProblem::None, 0, "100%"},
        {"a > out.txt", TProblem::Character, U'>', ""},
        {"< in", TProblem::Character, U'<', ""},
        {"a | more", TProblem::Character, U'|', ""},
        {"a\r\nDEL *.*", TProblem::Character, U'\r', ""},
        {"a\tb", TProblem::Character, U'\t', ""},
        {"日本", TProblem::Character, U'日', ""},
        {"caf\xC3\xA9", TProblem::Character, U'é', ""},
    };
    for (const Case& c : cases) {
        const TParametersCheck check = CheckParameters(c.typed, plan);
        EXPECT_EQ(check.Problem, c.problem) << c.typed;
        EXPECT_EQ(check.Character, c.character) << c.typed;
        EXPECT_EQ(check.Bytes, c.bytes) << c.typed;
    }
}

TEST(DosScriptTest, ParametersFitTheDosCommandLine) {
    TRunPlan plan;
    plan.ProgramName = "HELLO.EXE";
    EXPECT_EQ(CheckParameters(std::string(125, 'a'), plan).Problem, TParametersCheck::TProblem::None);
    const TParametersCheck tooLong = CheckParameters(std::string(126, 'a'), plan);
    EXPECT_EQ(tooLong.Problem, TParametersCheck::TProblem::TooLong);
    EXPECT_EQ(tooLong.MaximumLength, 125u);
    // The debugger's command line also carries the program: " D:\HELLO.EXE " comes first.
    plan.Debug = true;
    EXPECT_EQ(CheckParameters(std::string(112, 'a'), plan).Problem, TParametersCheck::TProblem::None);
    EXPECT_EQ(CheckParameters(std::string(113, 'a'), plan).MaximumLength, 112u);
}

} // namespace
} // namespace korvel
