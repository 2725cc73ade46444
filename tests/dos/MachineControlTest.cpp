// Driving the machine as the console panel and the debugger do: limits that stop a runaway
// program, stopping and pausing from another thread, the instruction hook, and the screen that
// other threads read.
#include "DosTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace korvel {
namespace {

using namespace std::chrono_literals;

class MachineControlTest : public ::testing::Test {
protected:
    void Load(const std::string& program, TMachineLimits limits = {}, std::string parameters = "", bool keys = false) {
        const std::string copy = folder_.PathOf(std::filesystem::path(program).filename().string());
        if (copy != program) std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
        TProgramLaunch launch;
        launch.ProgramPath = copy;
        launch.Parameters = std::move(parameters);
        launch.Limits = limits;
        launch.Devices = {keys, false, false};
        machine_.Load(launch);
    }

    test::TemporaryFolder folder_;
    test::TCapturingConsole console_;
    TDosMachine machine_{console_};
};

TEST_F(MachineControlTest, TheInstructionBudgetStopsALoopInsideIt) {
    Load(test::DosProgram("LOOP.COM"), {0ms, 1'000'000});
    test::RunToEnd(machine_);
    EXPECT_EQ(console_.Output, "looping\r\n");
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::InstructionLimit);
    EXPECT_EQ(machine_.Ending().Limit, 1'000'000u);
    EXPECT_EQ(machine_.InstructionCount(), 1'000'000u);
    // It stopped inside the loop: at INC AX (40h) or JMP (EBh).
    const std::string at = machine_.ReadMemory(machine_.Ending().Where.Linear(), 1);
    EXPECT_TRUE(at == "\x40" || at == "\xEB") << int(at[0]);
}

TEST_F(MachineControlTest, TheTimeLimitCountsRunningTime) {
    Load(test::DosProgram("LOOP.COM"), {300ms, 0});
    const auto started = std::chrono::steady_clock::now();
    test::RunToEnd(machine_);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::TimeLimit);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 30s);
}

TEST_F(MachineControlTest, AProgramHaltedForGoodMeetsTheTimeLimit) {
    test::WriteFile(folder_.PathOf("HALT.COM"), "\xFA\xF4\xEB\xFD"); // CLI, then HLT for ever
    Load(folder_.PathOf("HALT.COM"), {200ms, 0});
    test::RunToEnd(machine_);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::TimeLimit);
    EXPECT_EQ(machine_.Ending().Limit, 1u); // seconds, rounded up
}

TEST_F(MachineControlTest, MorePrefixesThanAnInstructionHoldsMakeAnInvalidInstruction) {
    // 14 prefixes and a NOP are an instruction a real processor runs; 60 are none (and would
    // overrun the library's text of the instruction).
    const std::string exit = "\xB8\x00\x4C\xCD\x21";
    test::WriteFile(folder_.PathOf("FOURTEEN.COM"), std::string(14, '\xF3') + "\x90" + exit);
    Load(folder_.PathOf("FOURTEEN.COM"));
    test::RunToEnd(machine_);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::Exited);
    test::WriteFile(folder_.PathOf("SIXTY.COM"), "\x90" + std::string(60, '\xF3') + "\x90" + exit);
    Load(folder_.PathOf("SIXTY.COM"));
    test::RunToEnd(machine_);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::InvalidInstruction);
    EXPECT_EQ(machine_.Ending().Where.Offset, 0x101);
    EXPECT_EQ(machine_.Ending().Bytes, "F3 F3 F3 F3");
}

TEST_F(MachineControlTest, ALongStringInstructionIsStoppedAsARealProcessorStopsIt) {
    // XOR ESI, ESI; XOR EDI, EDI; MOV ECX, n; then REP MOVSB with 32-bit addresses: more than
    // 65536 rounds leave the segment.
    const auto program = [](uint32_t count) {
        std::string bytes = "\x66\x31\xF6\x66\x31\xFF\x66\xB9";
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((count >> (8 * i)) & 0xFF);
        return bytes + "\x67\xF3\xA4\xB8\x00\x4C\xCD\x21";
    };
    test::WriteFile(folder_.PathOf("SHORT.COM"), program(0x100));
    Load(folder_.PathOf("SHORT.COM"));
    test::RunToEnd(machine_);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::Exited);
    test::WriteFile(folder_.PathOf("LONG.COM"), program(0xFFFFFFFF));
    Load(folder_.PathOf("LONG.COM"));
    test::RunToEnd(machine_);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::ProcessorException);
    EXPECT_EQ(machine_.Ending().Interrupt, 0x0D);
    EXPECT_EQ(machine_.Ending().Where.Offset, 0x10C);
}

TEST_F(MachineControlTest, AProgramPrintingWithoutEndIsStoppedSoon) {
    // MOV DX, 010Ah; MOV AH, 9; INT 21h; JMP 0100h; NOP; then 60000 line feeds and "$".
    test::WriteFile(folder_.PathOf("FEEDS.COM"), "\xBA\x0A\x01\xB4\x09\xCD\x21\xEB\xF7\x90" + std::string(60000, '\n') + "$");
    const std::string copy = folder_.PathOf("FEEDS.COM");
    TProgramLaunch launch;
    launch.ProgramPath = copy;
    machine_.Load(launch); // standard output on the screen: every line feed scrolls it
    std::thread stopper([this] {
        std::this_thread::sleep_for(100ms);
        machine_.RequestStop();
    });
    const auto started = std::chrono::steady_clock::now();
    test::RunToEnd(machine_);
    stopper.join();
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(MachineControlTest, TimeSpentWaitingForKeysDoesNotCount) {
    Load(test::DosProgram("INPUT.COM"), {100ms, 0}, "k", true);
    ASSERT_EQ(machine_.Run(), TRunState::WaitingForInput);
    std::this_thread::sleep_for(300ms);
    machine_.Keyboard().TypeText("xy");
    test::RunToEnd(machine_);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::Exited);
    EXPECT_EQ(console_.Output, "2D78 1579 \r\n");
}

TEST_F(MachineControlTest, AnotherThreadStopsARunningOrWaitingProgram) {
    Load(test::DosProgram("LOOP.COM"));
    std::thread stopper([this] {
        std::this_thread::sleep_for(100ms);
        machine_.RequestStop();
    });
    test::RunToEnd(machine_);
    stopper.join();
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::Stopped);

    Load(test::DosProgram("INPUT.COM"), {}, "a", true);
    ASSERT_EQ(machine_.Run(), TRunState::WaitingForInput);
    std::thread waker([this] {
        std::this_thread::sleep_for(100ms);
        machine_.RequestStop();
    });
    machine_.WaitForInput(60s); // returns at the request, not after a minute
    waker.join();
    EXPECT_EQ(machine_.Run(), TRunState::Ended);
    EXPECT_EQ(machine_.Ending().Reason, TEndReason::Stopped);
}

TEST_F(MachineControlTest, APauseKeepsTheProgramWhereItWas) {
    Load(test::DosProgram("LOOP.COM"));
    EXPECT_EQ(machine_.Run(10'000), TRunState::Running);
    machine_.RequestPause();
    EXPECT_EQ(machine_.Run(), TRunState::Paused);
    const uint64_t count = machine_.InstructionCount();
    TRegisters registers = machine_.Registers();
    registers.Eax = 0x12345678;
    machine_.SetRegisters(registers);
    EXPECT_EQ(machine_.Run(1), TRunState::Running);
    EXPECT_EQ(machine_.InstructionCount(), count + 1);
    EXPECT_EQ(LowWord(machine_.Registers().Eax) & 0xFFF0, 0x5670); // INC AX went on from the value set
    EXPECT_EQ(machine_.Registers().Eax >> 16, 0x1234u);
}

// Stops at one address, and counts the instructions it is asked about.
class TBreakpoint final : public TInstructionHook {
public:
    explicit TBreakpoint(TSegmentedAddress at) : at_(at) {}
    bool BeforeInstruction(TSegmentedAddress at) override {
        ++asked;
        return at == at_;
    }
    int asked = 0;

private:
    TSegmentedAddress at_;
};

TEST_F(MachineControlTest, TheHookStopsBeforeAnInstructionAndTheNextRunRunsIt) {
    Load(test::DosProgram("HELLO.COM"));
    const uint16_t psp = machine_.ProgramSegmentPrefix();
    TBreakpoint breakpoint({psp, 0x105}); // INT 21h, after MOV AH and MOV DX
    machine_.SetInstructionHook(&breakpoint);
    EXPECT_EQ(machine_.Run(), TRunState::AtHook);
    EXPECT_EQ(machine_.Registers().Cs, psp);
    EXPECT_EQ(machine_.Registers().Ip(), 0x105);
    EXPECT_EQ(machine_.Registers().Ah(), 0x09);
    EXPECT_EQ(console_.Output, "");
    EXPECT_EQ(breakpoint.asked, 3);
    EXPECT_EQ(machine_.Run(), TRunState::Ended);
    EXPECT_EQ(console_.Output, "Hello, world!\r\n");
    EXPECT_EQ(breakpoint.asked, 3 + 2); // MOV AX, INT 21h: the stopped instruction is not asked again
    EXPECT_EQ(machine_.InstructionCount(), 5u);
}

TEST_F(MachineControlTest, StepsOneInstructionAtATime) {
    Load(test::DosProgram("HELLO.COM"));
    machine_.SetInstructionHook(nullptr);
    uint16_t last = machine_.Registers().Ip();
    EXPECT_EQ(last, 0x100);
    for (const uint16_t next : {0x102, 0x105, 0x107}) {
        EXPECT_EQ(machine_.Run(1), TRunState::Running);
        EXPECT_EQ(machine_.Registers().Ip(), next);
    }
    EXPECT_EQ(console_.Output, "Hello, world!\r\n");
}

TEST_F(MachineControlTest, OtherThreadsSeeTheScreenAsPublished) {
    Load(test::DosProgram("PRINT.COM"), {}, "t");
    const uint64_t before = machine_.ScreenSequence();
    TScreenSnapshot seen;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) seen = machine_.PublishedScreen();
    });
    test::RunToEnd(machine_);
    done = true;
    reader.join();
    EXPECT_GT(machine_.ScreenSequence(), before);
    EXPECT_GT(console_.ScreenChanges, 0);
    const TScreenSnapshot screen = machine_.PublishedScreen();
    EXPECT_EQ(screen.Sequence, machine_.ScreenSequence());
    EXPECT_EQ(screen.Rows[0][0].Character, 'H');
    EXPECT_EQ(screen.CursorRow, 1);
}

TEST_F(MachineControlTest, MemoryCanBeReadAndWrittenBetweenRuns) {
    Load(test::DosProgram("HELLO.COM"));
    const uint32_t greeting = Linear(machine_.ProgramSegmentPrefix(), 0x10C);
    EXPECT_EQ(machine_.ReadMemory(greeting, 5), "Hello");
    machine_.WriteMemory(greeting, "Howdy");
    test::RunToEnd(machine_);
    EXPECT_EQ(console_.Output, "Howdy, world!\r\n");
}

} // namespace
} // namespace korvel
