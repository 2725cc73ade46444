// A debugging session on the debug fixtures (tests/toolchain/standin/debug): DEBUGEXE.ASM sums
// four numbers in a loop, prints with a macro and a procedure of its INCLUDE file DEBUGLIB.INC,
// and sets a flag; DEBUGCOM.ASM is a .COM program with data among its code. Breakpoints, steps
// over, into and out, and what registers, flags and variables hold after each.
#include "SessionDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace korvel {
namespace {

using test::SessionDriver;
using test::TemporaryFolder;

// Lines of DEBUGEXE.ASM and DEBUGLIB.INC.
constexpr int Start = 17;      // start:  mov ax, data
constexpr int XorAx = 19;      // xor ax, ax
constexpr int AddNext = 22;    // add_next: (a label alone)
constexpr int AddAx = 23;      // add ax, [si]
constexpr int Loop = 25;       // loop add_next
constexpr int MoveTotal = 26;  // mov total, ax
constexpr int PrintText = 27;  // print_text greeting (the macro)
constexpr int CallDigit = 28;  // call print_digit
constexpr int SetFlag = 29;    // mov flag, 1
constexpr int Exit = 31;       // int 21h
constexpr int DigitFirst = 11; // mov dl, al (DEBUGLIB.INC)
constexpr int DigitMoveAh = 13;

std::string Variable(const TDebugSnapshot& snapshot, std::string_view name) {
    for (const auto& value : snapshot.Variables) {
        if (value.Variable->Name == name) return value.Bytes;
    }
    ADD_FAILURE() << "no variable " << name;
    return {};
}

bool VariableChanged(const TDebugSnapshot& snapshot, std::string_view name) {
    for (const auto& value : snapshot.Variables) {
        if (value.Variable->Name == name) return value.Changed();
    }
    return false;
}

class ExeSession : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = SessionDriver::FixtureFolder(folder_, "DEBUGEXE");
        document_ = path + "/DEBUGEXE.ASM";
        include_ = path + "/DEBUGLIB.INC";
        driver_.Load(document_, path + "/DEBUGEXE.EXE");
    }
    TBreakpointLine InDocument(int line) const { return {document_, line}; }
    TBreakpointLine InInclude(int line) const { return {include_, line}; }
    TSourceLine DocumentLine(int line) const { return {document_, line}; }
    TSourceLine IncludeLine(int line) const { return {include_, line}; }

    TemporaryFolder folder_;
    std::string document_;
    std::string include_;
    SessionDriver driver_;
};

TEST_F(ExeSession, StartsPausedAtTheEntryLine) {
    TDebugSession& session = driver_.Session();
    EXPECT_EQ(session.ListingProblem(), TListingProblem::None);
    const TDebugSnapshot entry = session.Snapshot();
    EXPECT_EQ(entry.State, TSessionState::Paused);
    EXPECT_EQ(entry.Reason, TStopReason::Entry);
    EXPECT_EQ(entry.Line, DocumentLine(Start));
    EXPECT_FALSE(entry.Uses386);
    EXPECT_EQ(Variable(entry, "NUMBERS"), std::string("\1\0\2\0\2\0\4\0", 8));
    EXPECT_EQ(Variable(entry, "GREETING"), "Sum: $");
    EXPECT_EQ(entry.Stack.size(), 16U);
}

TEST_F(ExeSession, BreakpointsMoveToTheNextLineWithCode) {
    const struct {
        TBreakpointLine requested;
        std::optional<int> line;
    } cases[] = {
        {InDocument(Start), Start},
        {InDocument(1), Start},           // comments before the code
        {InDocument(9), Start},           // greeting db ...: data, not code
        {InDocument(AddNext), AddAx},     // a label alone
        {InDocument(PrintText), PrintText},
        {InDocument(32), std::nullopt},   // code ends: nothing after it
        {InInclude(3), DigitFirst},       // inside the macro's body: its code is at its invocation
        {InInclude(10), DigitFirst},      // print_digit proc
        {InInclude(17), std::nullopt},
        {InDocument(0), std::nullopt},
        {{folder_.PathOf("OTHER.ASM"), 5}, std::nullopt},
    };
    std::vector<TBreakpointLine> lines;
    for (const auto& c : cases) lines.push_back(c.requested);
    const auto resolved = driver_.Session().SetBreakpoints(lines);
    ASSERT_EQ(resolved.size(), std::size(cases));
    for (size_t i = 0; i < resolved.size(); ++i) {
        SCOPED_TRACE(cases[i].requested.Path + ":" + std::to_string(cases[i].requested.Line));
        EXPECT_EQ(resolved[i].Requested, cases[i].requested);
        EXPECT_EQ(resolved[i].Line, cases[i].line);
    }
}

TEST_F(ExeSession, RunsFromBreakpointToBreakpointRoundTheLoop) {
    driver_.Session().SetBreakpoints({InDocument(AddNext)});
    const struct {
        uint16_t ax, cx, si;
    } rounds[] = {{0, 4, 6}, {1, 3, 8}, {3, 2, 10}, {5, 1, 12}};
    for (const auto& round : rounds) {
        const TDebugSnapshot stop = driver_.Do(&TDebugSession::Continue);
        SCOPED_TRACE(round.cx);
        EXPECT_EQ(stop.Reason, TStopReason::Breakpoint);
        EXPECT_EQ(stop.Line, DocumentLine(AddAx));
        EXPECT_EQ(stop.Registers.Ax(), round.ax);
        EXPECT_EQ(stop.Registers.Cx(), round.cx);
        EXPECT_EQ(stop.Registers.Si(), round.si);
    }
    const TDebugSnapshot end = driver_.Do(&TDebugSession::Continue);
    EXPECT_EQ(end.State, TSessionState::Ended);
    EXPECT_EQ(end.Reason, TStopReason::Ended);
    EXPECT_EQ(end.Ending.Reason, TEndReason::Exited);
    EXPECT_EQ(driver_.Output, "Sum: T");
    EXPECT_FALSE(driver_.Session().Continue());  // nothing runs after the end
}

TEST_F(ExeSession, ABreakpointOnTheFirstLineStopsTheFirstContinue) {
    for (const int requested : {1, Start}) {  // a comment above the code moves to the first line
        SCOPED_TRACE(requested);
        SessionDriver driver;
        driver.Load(document_, std::filesystem::path(document_).parent_path().string() + "/DEBUGEXE.EXE");
        driver.Session().SetBreakpoints({InDocument(requested)});
        const TDebugSnapshot first = driver.Do(&TDebugSession::Continue);
        EXPECT_EQ(first.Reason, TStopReason::Breakpoint);
        EXPECT_EQ(first.Line, DocumentLine(Start));
        // Continuing from there runs on rather than stopping at the same instruction again.
        const TDebugSnapshot end = driver.Do(&TDebugSession::Continue);
        EXPECT_EQ(end.State, TSessionState::Ended);
    }
}

TEST_F(ExeSession, StepsOverEveryLineToTheEnd) {
    // The line each step over arrives at, and what it leaves behind.
    const struct {
        int line;
        std::function<void(const TDebugSnapshot&)> check;
    } steps[] = {
        {18, [](const TDebugSnapshot& s) { EXPECT_NE(s.Registers.Ax(), s.Before.Ax()); }},  // AX = data
        {XorAx, [](const TDebugSnapshot& s) { EXPECT_EQ(s.Registers.Ds, s.Registers.Ax()); }},
        {20, [](const TDebugSnapshot& s) {
             EXPECT_EQ(s.Registers.Ax(), 0);
             EXPECT_TRUE(s.Registers.Flag(FlagZero));
             EXPECT_TRUE(s.Registers.Flag(FlagParity));
             EXPECT_FALSE(s.Registers.Flag(FlagCarry));
             EXPECT_FALSE(s.Before.Flag(FlagZero));
         }},
        {21, [](const TDebugSnapshot& s) { EXPECT_EQ(s.Registers.Cx(), 4); }},
        {AddAx, [](const TDebugSnapshot& s) { EXPECT_EQ(s.Registers.Si(), 6); }},
        {24, [](const TDebugSnapshot& s) {
             EXPECT_EQ(s.Registers.Ax(), 1);
             EXPECT_FALSE(s.Registers.Flag(FlagZero));
         }},
        {Loop, [](const TDebugSnapshot& s) { EXPECT_EQ(s.Registers.Si(), 8); }},
        // The LOOP is one step: the whole loop runs.
        {MoveTotal, [](const TDebugSnapshot& s) {
             EXPECT_EQ(s.Registers.Ax(), 9);
             EXPECT_EQ(s.Registers.Cx(), 0);
         }},
        {PrintText, [](const TDebugSnapshot& s) {
             EXPECT_EQ(Variable(s, "TOTAL"), std::string("\x09\x00", 2));
             EXPECT_TRUE(VariableChanged(s, "TOTAL"));
             EXPECT_FALSE(VariableChanged(s, "NUMBERS"));
         }},
        // The macro's three instructions are one line, its INT one step.
        {CallDigit, [](const TDebugSnapshot& s) { EXPECT_EQ(s.Registers.Ah(), 9); }},
        // The CALL is one step: the procedure prints AL as a digit; function 09h left '$' in AL.
        {SetFlag, [](const TDebugSnapshot& s) {
             EXPECT_EQ(s.Registers.Dl(), '$' + '0');
             EXPECT_EQ(s.Registers.Sp(), s.Before.Sp());
             EXPECT_FALSE(VariableChanged(s, "TOTAL"));
         }},
        {30, [](const TDebugSnapshot& s) {
             EXPECT_EQ(Variable(s, "FLAG"), "\x01");
             EXPECT_TRUE(VariableChanged(s, "FLAG"));
         }},
        {Exit, [](const TDebugSnapshot& s) { EXPECT_EQ(s.Registers.Ax(), 0x4C00); }},
    };
    for (const auto& step : steps) {
        const TDebugSnapshot stop = driver_.Do(&TDebugSession::StepOver);
        SCOPED_TRACE(step.line);
        EXPECT_EQ(stop.Reason, TStopReason::Step);
        ASSERT_EQ(stop.Line, DocumentLine(step.line));
        step.check(stop);
    }
    EXPECT_EQ(driver_.Output, "Sum: T");
    const TDebugSnapshot end = driver_.Do(&TDebugSession::StepOver);
    EXPECT_EQ(end.State, TSessionState::Ended);
    EXPECT_EQ(end.Ending.Reason, TEndReason::Exited);
}

TEST_F(ExeSession, StepsIntoTheProcedureOfTheIncludeFileAndOutAgain) {
    driver_.RunTo(InDocument(CallDigit));
    const TDebugSnapshot inside = driver_.Do(&TDebugSession::StepInto);
    EXPECT_EQ(inside.Line, IncludeLine(DigitFirst));
    EXPECT_EQ(inside.Registers.Sp(), inside.Before.Sp() - 2);  // the return address
    EXPECT_EQ(inside.Stack[0], inside.Before.Ip() + 3);

    const TDebugSnapshot next = driver_.Do(&TDebugSession::StepInto);
    EXPECT_EQ(next.Line, IncludeLine(12));
    EXPECT_EQ(next.Registers.Dl(), '$');  // what function 09h leaves in AL

    const TDebugSnapshot out = driver_.Do(&TDebugSession::StepOut);
    EXPECT_EQ(out.Reason, TStopReason::Step);
    EXPECT_EQ(out.Line, DocumentLine(SetFlag));
    EXPECT_EQ(out.Registers.Sp(), inside.Before.Sp());
    EXPECT_EQ(driver_.Output, "Sum: T");
}

TEST_F(ExeSession, StepsIntoTheLoopBodyAndOverTheMacro) {
    driver_.RunTo(InDocument(Loop));
    EXPECT_EQ(driver_.Do(&TDebugSession::StepInto).Line, DocumentLine(AddAx));  // LOOP jumps back
    driver_.RunTo(InDocument(PrintText));
    // Into a macro's line goes through its expansion as one line; its INT is no call.
    const TDebugSnapshot after = driver_.Do(&TDebugSession::StepInto);
    EXPECT_EQ(after.Line, DocumentLine(CallDigit));
    EXPECT_EQ(driver_.Output, "Sum: ");
}

TEST_F(ExeSession, StopsAtBreakpointsInTheIncludeFileAndOnAMacrosLine) {
    const auto resolved = driver_.Session().SetBreakpoints({InInclude(DigitMoveAh), InDocument(PrintText)});
    EXPECT_EQ(resolved[0].Line, DigitMoveAh);
    const TDebugSnapshot macro = driver_.Do(&TDebugSession::Continue);
    EXPECT_EQ(macro.Reason, TStopReason::Breakpoint);
    EXPECT_EQ(macro.Line, DocumentLine(PrintText));
    EXPECT_EQ(macro.Registers.Ax(), 9);
    EXPECT_EQ(driver_.Output, "");

    const TDebugSnapshot include = driver_.Do(&TDebugSession::Continue);
    EXPECT_EQ(include.Reason, TStopReason::Breakpoint);
    EXPECT_EQ(include.Line, IncludeLine(DigitMoveAh));
    EXPECT_EQ(include.Registers.Dl(), 'T');
    EXPECT_EQ(driver_.Output, "Sum: ");
}

TEST_F(ExeSession, ABreakpointOnTheWayStopsAStepOver) {
    driver_.RunTo(InDocument(CallDigit));
    driver_.Session().SetBreakpoints({InInclude(DigitMoveAh)});
    const TDebugSnapshot stop = driver_.Do(&TDebugSession::StepOver);
    EXPECT_EQ(stop.Reason, TStopReason::Breakpoint);
    EXPECT_EQ(stop.Line, IncludeLine(DigitMoveAh));
}

TEST_F(ExeSession, RunsToALineAndTakesEditedValues) {
    TDebugSession& session = driver_.Session();
    const TDebugSnapshot at = driver_.RunTo(InDocument(MoveTotal));
    EXPECT_EQ(at.Line, DocumentLine(MoveTotal));
    EXPECT_EQ(at.Registers.Cx(), 0);

    // The sum becomes 7, and the first number 5.
    TRegisters registers = at.Registers;
    registers.SetAx(7);
    ASSERT_TRUE(session.SetRegisters(registers));
    EXPECT_EQ(session.Snapshot().Registers.Ax(), 7);
    const TVariable* numbers = session.Info().FindVariable("numbers");
    ASSERT_NE(numbers, nullptr);
    ASSERT_TRUE(session.WriteMemory(numbers->Address.Linear(), std::string("\x05\x00", 2)));
    EXPECT_TRUE(VariableChanged(session.Snapshot(), "NUMBERS"));
    EXPECT_EQ(session.ReadMemory(numbers->Address.Linear(), 2), std::string("\x05\x00", 2));

    const TDebugSnapshot stored = driver_.Do(&TDebugSession::StepOver);
    EXPECT_EQ(Variable(stored, "TOTAL"), std::string("\x07\x00", 2));
    EXPECT_EQ(Variable(stored, "NUMBERS").substr(0, 2), std::string("\x05\x00", 2));
}

TEST_F(ExeSession, StopEndsThePausedProgram) {
    const TDebugSnapshot step = driver_.Do(&TDebugSession::StepInto);
    EXPECT_EQ(step.Line, DocumentLine(18));
    const uint64_t stops = step.Stops;
    driver_.Session().Stop();
    const TDebugSnapshot stopped = driver_.WaitForStop(stops);
    EXPECT_EQ(stopped.State, TSessionState::Ended);
    EXPECT_EQ(stopped.Ending.Reason, TEndReason::Stopped);
    EXPECT_FALSE(driver_.Session().WriteMemory(0x500, "x"));
}

TEST_F(ExeSession, DisassemblesWhereTheProgramStands) {
    const TDebugSnapshot entry = driver_.Session().Snapshot();
    const auto instructions = driver_.Session().Disassemble({entry.Registers.Cs, entry.Registers.Ip()}, 3);
    ASSERT_EQ(instructions.size(), 3U);
    EXPECT_EQ(instructions[0].Instruction.Mnemonic, "mov");
    EXPECT_EQ(instructions[0].Bytes.size(), 3U);
    EXPECT_EQ(instructions[1].Instruction.Text(), "mov ds, ax");
    EXPECT_EQ(instructions[2].At.Offset, entry.Registers.Ip() + 5);
    EXPECT_EQ(instructions[2].Instruction.Text(), "xor ax, ax");
}

// Without a listing, or with one of another program, steps go by instruction.
TEST(InstructionSession, StepsByInstructionWithoutUsableLines) {
    const struct {
        const char* name;
        std::function<void(const std::string& folder)> arrange;
        TListingProblem problem;
    } cases[] = {
        {"no listing", [](const std::string&) {}, TListingProblem::NoListing},
        {"another program's listing",
         [](const std::string& folder) {
             std::filesystem::copy_file(std::string(KORVEL_DEBUG_FIXTURES) + "/DEBUGCOM.LST", folder + "/DEBUGEXE.LST");
         },
         TListingProblem::OtherProgram},
        {"a listing of no lines",
         [](const std::string& folder) { std::ofstream(folder + "/DEBUGEXE.LST") << "not a listing\r\n"; },
         TListingProblem::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string path = SessionDriver::FixtureFolder(folder, "DEBUGEXE", false);
        c.arrange(path);
        SessionDriver driver;
        driver.Load(path + "/DEBUGEXE.ASM", path + "/DEBUGEXE.EXE");
        EXPECT_EQ(driver.Session().ListingProblem(), c.problem);
        EXPECT_FALSE(driver.Session().HasLines());
        const auto resolved = driver.Session().SetBreakpoints({{path + "/DEBUGEXE.ASM", Start}});
        EXPECT_EQ(resolved[0].Line, std::nullopt);
        const TDebugSnapshot entry = driver.Session().Snapshot();
        EXPECT_EQ(entry.Line, std::nullopt);
        const TDebugSnapshot step = driver.Do(&TDebugSession::StepInto);  // mov ax, data
        EXPECT_EQ(step.Registers.Ip(), entry.Registers.Ip() + 3);
        EXPECT_EQ(driver.Do(&TDebugSession::StepOver).Registers.Ip(), entry.Registers.Ip() + 5);
    }
}

TEST(ComSession, StopsInACodeSegmentWithDataAmongItsCode) {
    TemporaryFolder folder;
    const std::string path = SessionDriver::FixtureFolder(folder, "DEBUGCOM");
    SessionDriver driver;
    driver.Load(path + "/DEBUGCOM.ASM", path + "/DEBUGCOM.COM");
    TDebugSession& session = driver.Session();
    EXPECT_EQ(session.Snapshot().Line, (TSourceLine{path + "/DEBUGCOM.ASM", 6}));
    EXPECT_EQ(session.Snapshot().Registers.Ip(), 0x100);
    // "stars db 3" holds no code: the breakpoint moves on to begin:, past the data.
    const auto resolved = session.SetBreakpoints({{path + "/DEBUGCOM.ASM", 7}, {path + "/DEBUGCOM.ASM", 11}});
    EXPECT_EQ(resolved[0].Line, 9);
    EXPECT_EQ(resolved[1].Line, 11);
    EXPECT_EQ(driver.Do(&TDebugSession::Continue).Line, (TSourceLine{path + "/DEBUGCOM.ASM", 9}));
    for (uint16_t left = 3; left > 0; --left) {
        const TDebugSnapshot stop = driver.Do(&TDebugSession::Continue);
        EXPECT_EQ(stop.Line, (TSourceLine{path + "/DEBUGCOM.ASM", 11}));
        EXPECT_EQ(stop.Registers.Cx(), left);
        if (left < 3) {
            EXPECT_EQ(stop.Registers.Dl(), '*');  // set by the round before
        }
    }
    EXPECT_EQ(Variable(session.Snapshot(), "STARS"), "\x03");
    EXPECT_EQ(driver.Do(&TDebugSession::Continue).State, TSessionState::Ended);
    EXPECT_EQ(driver.Output, "***");
}

// A program that waits for a key: the step waits with it and ends once the key comes.
TEST(KeySession, AStepOverAnInputCallWaitsForTheKey) {
    TemporaryFolder folder;
    const std::string program = folder.PathOf("INPUT.COM");
    std::filesystem::copy_file(std::string(KORVEL_DOS_PROGRAMS) + "/INPUT.COM", program);
    SessionDriver driver;
    driver.Load(folder.PathOf("input.asm"), program, "1", true);
    TDebugSession& session = driver.Session();
    // By instruction to the INT 21h that reads a character (function 01h).
    TDebugSnapshot stop = session.Snapshot();
    for (int i = 0; i < 200 && stop.State == TSessionState::Paused; ++i) {
        const auto here = session.Disassemble({stop.Registers.Cs, stop.Registers.Ip()}, 1);
        if (here[0].Instruction.Text() == "int 21h" && stop.Registers.Ah() == 1) break;
        stop = driver.Do(&TDebugSession::StepInto);
    }
    ASSERT_EQ(stop.Registers.Ah(), 1);
    const uint16_t intAt = stop.Registers.Ip();
    ASSERT_TRUE(session.StepOver());
    ASSERT_TRUE(driver.WaitForKeyWanted());
    EXPECT_EQ(session.State(), TSessionState::Running);
    session.Keyboard().TypeText("x");
    stop = driver.WaitForStop(stop.Stops);
    EXPECT_EQ(stop.Reason, TStopReason::Step);
    EXPECT_EQ(stop.Registers.Ip(), intAt + 2);
    EXPECT_EQ(stop.Registers.Al(), 'x');
    // Paused on its way or while it waits for the next key, it goes on from there.
    session.Keyboard().TypeText("y");
    ASSERT_TRUE(session.Continue());
    session.Pause();
    stop = driver.WaitForStop(stop.Stops);
    EXPECT_EQ(stop.State, TSessionState::Paused);
    EXPECT_EQ(stop.Reason, TStopReason::Pause);
    session.Keyboard().TypeText(".");
    EXPECT_EQ(driver.Do(&TDebugSession::Continue).State, TSessionState::Ended);
    EXPECT_NE(driver.Output.find("<xy.>"), std::string::npos) << driver.Output;
}

} // namespace
} // namespace korvel
