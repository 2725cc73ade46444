// What debugging costs while the program runs and at each stop, printed:
// - the machine running a tight loop to its end without a hook, and with the debugger's hook
//   while it runs on to a breakpoint (one, and a hundred, none of them reached): the hook keeps
//   at least half the speed when the second figure is at least half the first;
// - a step over a line of the debug fixture, from the command to the stop, and the rows of every
//   panel made from the snapshot (registers, flags, variables, memory, stack), against 16 ms.
//   korvel_debug_session_bench [rounds]
#include "DebugSession.h"
#include "DebugValues.h"
#include "PanelRows.h"
#include "StepControl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

using namespace korvel;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class TQuietConsole final : public TDosConsole {
public:
    void WriteStream(TStandardStream, std::string_view) override {}
};

// Instructions a second of TIGHTLOOP.COM run to its end; with `breakpoints` > 0 under the
// debugger's hook, running on to that many breakpoints that are never reached.
double LoopSpeed(int breakpoints, int rounds) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        TQuietConsole console;
        TDosMachine machine(console);
        TProgramLaunch launch;
        launch.ProgramPath = std::string(KORVEL_BENCH_PROGRAMS) + "/TIGHTLOOP.COM";
        launch.Devices = {false, false, false};
        machine.Keyboard().EndInput();
        machine.Load(launch);
        const TDebugInfo noLines;
        const TDisassembler disassembler;
        TStepControl control(machine, noLines, disassembler);
        if (breakpoints > 0) {
            for (int i = 0; i < breakpoints; ++i) control.Breakpoints().Add(0x90000 + 7 * static_cast<uint32_t>(i));
            control.Begin(TStepCommand::Continue, true);
            machine.SetInstructionHook(&control);
        }
        const Clock::time_point start = Clock::now();
        while (machine.Run() != TRunState::Ended) {
        }
        best = std::max(best, static_cast<double>(machine.InstructionCount()) / Seconds(start));
    }
    return best;
}

class TWaitingListener final : public TDebugListener {
public:
    void Stopped() override {
        const std::lock_guard lock(mutex_);
        ++stops_;
        changed_.notify_all();
    }
    void WaitFor(uint64_t stops) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stops_ >= stops; });
    }
    uint64_t Stops() {
        const std::lock_guard lock(mutex_);
        return stops_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t stops_ = 0;
};

// Every panel's rows from a snapshot, as the window makes them at a stop.
size_t PanelRowsOf(const TDebugSession& session, const TDebugSnapshot& snapshot) {
    size_t made = RegisterRows(snapshot).size() + FlagRows(snapshot).size() + StackRows(snapshot).size();
    for (const TVariableValue& value : snapshot.Variables) {
        for (const TValueView view : {TValueView::Hex, TValueView::Decimal, TValueView::Characters}) {
            made += FormatValues(value.Bytes, value.Variable->ElementSize, view).size();
        }
    }
    const TSegmentedAddress from{snapshot.Registers.Ds, 0};
    made += MemoryLines(from, session.ReadMemory(from.Linear(), 128).value_or("")).size();
    made += session.Disassemble({snapshot.Registers.Cs, snapshot.Registers.Ip()}, 1).size();
    return made;
}

void StepTimes(int rounds) {
    const std::string fixtures = KORVEL_DEBUG_FIXTURES;
    const std::string sources = std::string(KORVEL_SOURCE_DIR) + "/tests/toolchain/standin/debug";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("korvel-step-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"DEBUGEXE.EXE", "DEBUGEXE.LST", "DEBUGEXE.MAP"}) {
        std::filesystem::copy_file(fixtures + "/" + name, folder / name, std::filesystem::copy_options::overwrite_existing);
    }
    for (const char* name : {"DEBUGEXE.ASM", "DEBUGLIB.INC"}) {
        std::filesystem::copy_file(sources + "/" + name, folder / name, std::filesystem::copy_options::overwrite_existing);
    }
    double worstStep = 0, worstPanels = 0, totalStep = 0, totalPanels = 0;
    int steps = 0;
    for (int round = 0; round < rounds; ++round) {
        TQuietConsole console;
        TWaitingListener listener;
        TDebugSession session(console, listener);
        TDebugLaunch launch;
        launch.Program.ProgramPath = (folder / "DEBUGEXE.EXE").string();
        launch.Program.Devices = {false, false, false};
        session.Keyboard().EndInput();
        launch.DocumentPath = (folder / "DEBUGEXE.ASM").string();
        launch.ListingPath = (folder / "DEBUGEXE.LST").string();
        launch.MapPath = (folder / "DEBUGEXE.MAP").string();
        session.Load(launch);
        for (;;) {
            const uint64_t stops = listener.Stops();
            const Clock::time_point start = Clock::now();
            if (!session.StepOver()) break;
            listener.WaitFor(stops + 1);
            const double step = Seconds(start);
            const Clock::time_point panels = Clock::now();
            const TDebugSnapshot snapshot = session.Snapshot();
            if (snapshot.State == TSessionState::Ended) break;
            PanelRowsOf(session, snapshot);
            const double rows = Seconds(panels);
            worstStep = std::max(worstStep, step);
            worstPanels = std::max(worstPanels, rows);
            totalStep += step;
            totalPanels += rows;
            ++steps;
        }
    }
    std::filesystem::remove_all(folder);
    std::printf("step over a line (%d steps): mean %.3f ms, worst %.3f ms to the stop; panel rows mean %.3f ms, "
                "worst %.3f ms (target: the whole within 16 ms)\n",
                steps, 1e3 * totalStep / std::max(1, steps), 1e3 * worstStep, 1e3 * totalPanels / std::max(1, steps),
                1e3 * worstPanels);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("Debug session benchmark, best of %d rounds\n\n", rounds);
    const double plain = LoopSpeed(0, rounds);
    const double one = LoopSpeed(1, rounds);
    const double hundred = LoopSpeed(100, rounds);
    std::printf("tight loop without a hook        %6.1f M instructions/s\n", plain / 1e6);
    std::printf("running on to 1 breakpoint       %6.1f M instructions/s (%3.0f%% of the machine's speed)\n", one / 1e6,
                100 * one / plain);
    std::printf("running on to 100 breakpoints    %6.1f M instructions/s (%3.0f%%; target at least 50%%)\n",
                hundred / 1e6, 100 * hundred / plain);
    StepTimes(rounds);
    return 0;
}
