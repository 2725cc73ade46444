// korvel-run: runs a DOS program in Korvel's DOS machine, with the host's standard input, output
// and error as the program's.
#include "Catalogues.h"
#include "DosMachine.h"
#include "RunConsole.h"
#include "ScreenText.h"
#include "StreamText.h"
#include "TextCodec.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace korvel;

constexpr int ExitLimit = 124;
constexpr int ExitMachineStopped = 125;
constexpr int ExitCannotLoad = 126;
constexpr int ExitInterrupted = 130;
constexpr int ExitClosedOutput = 141;
constexpr int ExitUsageError = 64;
constexpr int DefaultTimeLimitSeconds = 60;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnSignal(int) { interrupted = 1; }

struct TOptions {
    bool Raw = false;
    bool Help = false;
    uint64_t TimeLimitSeconds = DefaultTimeLimitSeconds;
    uint64_t InstructionLimit = 0;
    std::string Program;
    std::vector<std::string> Parameters;
};

// Russian when the environment's language is, else English.
size_t LanguageOfEnvironment(const TCatalogue& catalogue) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("ru") ? catalogue.RequireLanguage(RussianLanguage)
                                                         : catalogue.RequireLanguage(EnglishLanguage);
    }
    return catalogue.RequireLanguage(EnglishLanguage);
}

class TTexts {
public:
    TTexts() : catalogue_(KorvelRunCatalogue()), language_(LanguageOfEnvironment(catalogue_)) {}
    std::string operator()(std::string_view key) const { return catalogue_.LookupString(key, language_); }

private:
    TCatalogue catalogue_;
    size_t language_;
};

int UsageError(const TTexts& text, const std::string& message) {
    std::fprintf(stderr, "korvel-run: %s\n%s\n", message.c_str(), text("RUN_TRY_HELP").c_str());
    return ExitUsageError;
}

std::optional<uint64_t> WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::stoull(std::string(text));
}

// Options come before the program; everything after it is the program's.
std::optional<int> ParseOptions(int argc, char** argv, const TTexts& text, TOptions& options) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (!argument.starts_with("-") || argument == "-") break;
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
        } else if (argument == "--raw") {
            options.Raw = true;
        } else if (argument == "--cp866") {
            options.Raw = false;
        } else if (argument == "--time-limit" || argument == "--instruction-limit" ||
                   argument.starts_with("--time-limit=") || argument.starts_with("--instruction-limit=")) {
            const size_t equals = argument.find('=');
            const std::string name(argument.substr(0, equals));
            std::string value;
            if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return UsageError(text, FillIn(text("RUN_NEEDS_VALUE"), {name}));
            }
            const std::optional<uint64_t> number = WholeNumber(value);
            if (!number) return UsageError(text, FillIn(text("RUN_BAD_NUMBER"), {name}));
            (name == "--time-limit" ? options.TimeLimitSeconds : options.InstructionLimit) = *number;
        } else {
            return UsageError(text, FillIn(text("RUN_UNKNOWN_OPTION"), {std::string(argument)}));
        }
    }
    if (options.Help) return std::nullopt;
    if (i >= argc) return UsageError(text, text("RUN_NO_PROGRAM"));
    options.Program = argv[i];
    options.Parameters.assign(argv + i + 1, argv + argc);
    return std::nullopt;
}

// Keys typed at a terminal reach the program one by one and unechoed, as on a PC: DOS echoes
// them itself. Ctrl+C still interrupts. The terminal is put back when this ends.
class TTerminalKeys {
public:
    explicit TTerminalKeys(bool active) {
        if (!active || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios keys = saved_;
        keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        keys.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    }
    TTerminalKeys(const TTerminalKeys&) = delete;
    TTerminalKeys& operator=(const TTerminalKeys&) = delete;
    ~TTerminalKeys() {
        if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }

private:
    termios saved_ {};
    bool active_ = false;
};

void CatchSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal; // without SA_RESTART, so that a read waiting for keys returns
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// Feeds the machine what standard input holds now; its end ends the machine's input.
void ReadInput(TDosMachine& machine, TInputConverter& converter) {
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return;
    std::vector<TKey> keys = got > 0 ? converter.Convert(std::string_view(buffer, static_cast<size_t>(got))) : converter.Finish();
    for (const TKey& key : keys) machine.Keyboard().Type(key);
    if (got <= 0) machine.Keyboard().EndInput();
}

// Whether standard input has bytes, or its end, to give without waiting.
bool InputReady() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

int ExitStatusOf(const TEnding& ending) {
    switch (ending.Reason) {
    case TEndReason::Exited: return ending.ReturnCode;
    case TEndReason::TimeLimit:
    case TEndReason::InstructionLimit: return ExitLimit;
    case TEndReason::Stopped:
    case TEndReason::CtrlC: return ExitInterrupted;
    default: return ExitMachineStopped;
    }
}

int Run(const TOptions& options, const TTexts& text) {
    TProgramLaunch launch;
    launch.ProgramPath = options.Program;
    std::string parameters;
    for (const std::string& parameter : options.Parameters) parameters += (parameters.empty() ? "" : " ") + parameter;
    if (options.Raw) {
        launch.Parameters = parameters;
    } else {
        try {
            launch.Parameters = EncodeExactly(TTextEncoding::Cp866, Decode(TTextEncoding::Utf8, parameters));
        } catch (const TUnencodableCharacterError& error) {
            return UsageError(text, FillIn(text("RUN_PARAMETER_CHARACTER"), {CharacterCode(error.Character())}));
        }
    }
    const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
    const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    launch.Devices = {inputIsTerminal, outputIsTerminal, false};
    launch.Limits.TimeLimit = std::chrono::seconds(options.TimeLimitSeconds);
    launch.Limits.InstructionLimit = options.InstructionLimit;

    TRunConsole console(options.Raw, outputIsTerminal);
    TDosMachine machine(console);
    try {
        machine.Load(launch);
    } catch (const TLoadError& error) {
        std::fprintf(stderr, "korvel-run: %s\n", DescribeLoadError(error, text).c_str());
        return ExitCannotLoad;
    }

    CatchSignals();
    const TTerminalKeys terminal(inputIsTerminal);
    TInputConverter input(options.Raw, inputIsTerminal);
    bool outputClosed = false;
    for (;;) {
        // A program that polls for keys (INT 21h function 0Bh, INT 16h function 01h) never waits
        // for one: what is typed or piped reaches it between slices, a read at a time once it has
        // taken what came before, so an input it never reads is not held in memory.
        if (!machine.Keyboard().Ended() && machine.Keyboard().Count() == 0 && InputReady()) ReadInput(machine, input);
        const TRunState state = machine.Run();
        if (!console.Flush() && !outputClosed) {
            outputClosed = true;
            machine.RequestStop();
        }
        if (state == TRunState::Ended) break;
        if (interrupted != 0) {
            machine.RequestStop();
        } else if (state == TRunState::WaitingForInput) {
            ReadInput(machine, input);
        }
    }
    if (outputClosed) return ExitClosedOutput;

    // What the program showed on the screen by other ways than its standard output.
    const std::string screen = ScreenText(machine.Screen().ScrolledOff(), machine.PublishedScreen(), options.Raw);
    if (!screen.empty() && (!outputIsTerminal || machine.ScreenWrittenDirectly())) console.WriteText(screen);

    const TEnding& ending = machine.Ending();
    if (ending.Reason != TEndReason::Exited) std::fprintf(stderr, "korvel-run: %s\n", DescribeEnding(ending, text).c_str());
    return ExitStatusOf(ending);
}

} // namespace

int main(int argc, char** argv) {
    const TTexts text;
    TOptions options;
    if (const std::optional<int> error = ParseOptions(argc, argv, text, options)) return *error;
    if (options.Help) {
        std::fputs(text("RUN_USAGE").c_str(), stdout);
        return 0;
    }
    return Run(options, text);
}
