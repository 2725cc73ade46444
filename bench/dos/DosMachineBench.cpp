// The DOS machine's speed, printed: instructions a second of a tight loop and of a string copy,
// without the per-instruction hook and with one that asks about every instruction; a "hello"
// program from loading to its text on the screen; and korvel-run running "hello" whole against
// Debian's DOSBox doing the same. Wall-clock and processor times both, the best of the rounds:
// on a shared machine the processor time is the steadier figure.
//   korvel_dos_bench [rounds]
#include "DosMachine.h"
#include "DosScript.h"
#include "Emulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace korvel;
namespace fs = std::filesystem;

struct TTimes {
    double Wall = 1e30;      // seconds
    double Processor = 1e30; // seconds
    void Keep(double wall, double processor) {
        Wall = std::min(Wall, wall);
        Processor = std::min(Processor, processor);
    }
};

double ProcessorSeconds() {
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class TQuietConsole final : public TDosConsole {
public:
    void WriteStream(TStandardStream, std::string_view bytes) override { written += bytes.size(); }
    size_t written = 0;
};

class TAskingHook final : public TInstructionHook {
public:
    bool BeforeInstruction(TSegmentedAddress at) override {
        last = at;
        ++asked;
        return false;
    }
    TSegmentedAddress last;
    uint64_t asked = 0;
};

std::string BenchProgram(const char* name) { return std::string(KORVEL_BENCH_PROGRAMS) + "/" + name; }

// Runs `program` to its end in the machine; instructions a second.
struct TSpeed {
    double Wall = 0, Processor = 0;
    uint64_t Instructions = 0;
};
TSpeed Speed(const std::string& program, bool hook, int rounds) {
    TTimes best;
    uint64_t instructions = 0;
    for (int round = 0; round < rounds; ++round) {
        TQuietConsole console;
        TDosMachine machine(console);
        TProgramLaunch launch;
        launch.ProgramPath = program;
        launch.Devices = {false, false, false};
        machine.Keyboard().EndInput();
        machine.Load(launch);
        TAskingHook asking;
        if (hook) machine.SetInstructionHook(&asking);
        const double wall = WallSeconds(), processor = ProcessorSeconds();
        while (machine.Run() != TRunState::Ended) {
        }
        best.Keep(WallSeconds() - wall, ProcessorSeconds() - processor);
        instructions = machine.InstructionCount();
        if (machine.Ending().Reason != TEndReason::Exited) std::printf("  (the program did not end well)\n");
    }
    return {instructions / best.Wall, instructions / best.Processor, instructions};
}

// Starts a process and waits for it; its wall-clock time and the processor time it and its
// children used. Ended (by its own id) when it takes longer than a minute.
TTimes TimeProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& folder) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    std::vector<std::string> argumentsCopy = arguments;
    for (std::string& argument : argumentsCopy) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const double wall = WallSeconds();
    pid_t child = 0;
    const int started = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    TTimes times;
    if (started != 0) return times;
    int status = 0;
    rusage usage {};
    for (;;) {
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (WallSeconds() - wall > 60) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    times.Wall = WallSeconds() - wall;
    times.Processor = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return times;
}

void PrintSpeeds(const char* what, const std::string& program, int rounds) {
    const TSpeed plain = Speed(program, false, rounds);
    const TSpeed hooked = Speed(program, true, rounds);
    std::printf("%-12s %5.1f M instructions/s (processor time: %5.1f M/s); with the hook %5.1f M/s (%5.1f M/s)"
                "   [%.1f M instructions]\n",
                what, plain.Wall / 1e6, plain.Processor / 1e6, hooked.Wall / 1e6, hooked.Processor / 1e6,
                static_cast<double>(plain.Instructions) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("DOS machine benchmark, best of %d rounds\n\n", rounds);
    PrintSpeeds("tight loop", BenchProgram("TIGHTLOOP.COM"), rounds);
    PrintSpeeds("string copy", BenchProgram("STRINGCOPY.COM"), rounds);

    // From Load to "Hello" on the screen, as the console panel would see it.
    TTimes inMachine;
    for (int round = 0; round < rounds * 4; ++round) {
        TQuietConsole console;
        TDosMachine machine(console);
        TProgramLaunch launch;
        launch.ProgramPath = BenchProgram("HELLO.COM");
        const double wall = WallSeconds(), processor = ProcessorSeconds();
        machine.Load(launch);
        while (machine.Run() != TRunState::Ended) {
        }
        const TScreenSnapshot screen = machine.PublishedScreen();
        inMachine.Keep(WallSeconds() - wall, ProcessorSeconds() - processor);
        if (screen.Rows[0][0].Character != 'H') std::printf("  (hello did not reach the screen)\n");
    }
    std::printf("\nhello in the machine, loaded to its text on the screen: %.2f ms (processor %.2f ms); target: under 50 ms\n",
                inMachine.Wall * 1e3, inMachine.Processor * 1e3);

    const fs::path folder = fs::temp_directory_path() / ("korvel-dos-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(BenchProgram("HELLO.COM"), folder / "HELLO.COM", fs::copy_options::overwrite_existing);
    TTimes korvelRun;
    for (int round = 0; round < rounds; ++round) {
        const TTimes times = TimeProcess({KORVEL_RUN_TOOL, (folder / "HELLO.COM").string()}, {}, folder.string());
        korvelRun.Keep(times.Wall, times.Processor);
    }
    std::printf("korvel-run HELLO.COM:                %8.1f ms (processor %7.1f ms)\n", korvelRun.Wall * 1e3,
                korvelRun.Processor * 1e3);

    const char* path = std::getenv("PATH");
    const std::optional<std::string> dosbox = FindEmulator("dosbox", path ? path : "", ".");
    if (!dosbox) {
        std::printf("DOSBox is not installed: no comparison\n");
    } else {
        const TEmulatorSession session = SessionInFolder(folder.string(), true);
        std::ofstream(session.ConfigurationPath)
            << EmulatorConfiguration(true, {"@MOUNT C \"" + folder.string() + "\" >NUL", "@C:", "@HELLO.COM >OUT.TXT", "@EXIT"});
        std::vector<std::string> environment;
        for (const auto& [name, value] : EmulatorEnvironment(session)) environment.push_back(name + "=" + value);
        std::vector<std::string> arguments{*dosbox};
        for (const std::string& argument : EmulatorArguments(TEmulatorKind::DosBox, session)) arguments.push_back(argument);
        TTimes dosboxTimes;
        for (int round = 0; round < rounds; ++round) {
            const TTimes times = TimeProcess(arguments, environment, folder.string());
            dosboxTimes.Keep(times.Wall, times.Processor);
        }
        std::printf("DOSBox HELLO.COM >OUT.TXT, headless: %8.1f ms (processor %7.1f ms)\n", dosboxTimes.Wall * 1e3,
                    dosboxTimes.Processor * 1e3);
        std::printf("korvel-run is %.0f times as fast (processor time: %.0f times); target: at least 10 times\n",
                    dosboxTimes.Wall / korvelRun.Wall, dosboxTimes.Processor / std::max(korvelRun.Processor, 1e-6));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
