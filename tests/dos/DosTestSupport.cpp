#include "DosTestSupport.h"

#include "ScreenText.h"
#include "TemporaryFolder.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::test {

std::string DosProgram(const std::string& name) { return std::string(KORVEL_DOS_PROGRAMS) + "/" + name; }

void TCapturingConsole::WriteStream(TStandardStream stream, std::string_view bytes) {
    (stream == TStandardStream::Output ? Output : Error) += bytes;
}

TRunOptions Given(std::string parameters, std::string input, bool keys, bool outputOnScreen) {
    TRunOptions options;
    options.Parameters = std::move(parameters);
    options.Input = std::move(input);
    options.InputIsConsole = keys;
    options.OutputIsConsole = outputOnScreen;
    return options;
}

void RunToEnd(TDosMachine& machine) {
    for (;;) {
        const TRunState state = machine.Run();
        if (state == TRunState::Ended) return;
        if (state == TRunState::WaitingForInput) machine.WaitForInput(std::chrono::milliseconds(100));
    }
}

TProgramRun RunProgram(const std::string& folder, const std::string& program, const TRunOptions& options) {
    const std::string name = std::filesystem::path(program).filename().string();
    const std::string copy = folder + "/" + name;
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    TCapturingConsole console;
    TDosMachine machine(console);
    TProgramLaunch launch;
    launch.ProgramPath = copy;
    launch.Parameters = options.Parameters;
    launch.Devices = {options.InputIsConsole, options.OutputIsConsole, options.OutputIsConsole};
    launch.Limits = options.Limits;
    machine.Keyboard().TypeText(options.Input);
    machine.Keyboard().EndInput();
    machine.Load(launch);
    RunToEnd(machine);
    TProgramRun run;
    run.Ending = machine.Ending();
    run.Output = console.Output;
    run.Error = console.Error;
    run.Teletype = console.TeletypeText;
    run.Screen = machine.PublishedScreen();
    run.ScreenText = ScreenText(machine.Screen().ScrolledOff(), run.Screen, true);
    return run;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

int RunProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const std::vector<std::string>& environment, std::chrono::seconds timeout, const std::string& inputPath,
               const std::string& outputPath, const std::string& errorPath) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& argument : argv) argp.push_back(argument.data());
    argp.push_back(nullptr);
    std::vector<std::string> variables = environment;

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start " + program);
    if (child == 0) {
        const int in = ::open(inputPath.c_str(), O_RDONLY);
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
        for (std::string& variable : variables) ::putenv(variable.data());
        ::execv(argp[0], argp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error("cannot wait for " + program);
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TToolRun RunKorvelRun(const std::vector<std::string>& arguments, const std::string& input, const std::string& workingFolder,
                      const std::vector<std::string>& environment) {
    const TemporaryFolder streams;
    const std::string inPath = streams.PathOf("in");
    WriteFile(inPath, input);
    TToolRun run;
    run.ExitStatus = RunProcess(KORVEL_RUN_TOOL, arguments, workingFolder, environment, std::chrono::seconds(60), inPath,
                                streams.PathOf("out"), streams.PathOf("err"));
    run.Out = ReadFile(streams.PathOf("out"));
    run.Err = ReadFile(streams.PathOf("err"));
    return run;
}

} // namespace korvel::test
