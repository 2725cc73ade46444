// Running the test programs (tests/dos/programs, assembled by the build) in the DOS machine and
// in korvel-run, and what they leave behind.
#pragma once

#include "DosMachine.h"

#include <chrono>
#include <string>
#include <vector>

namespace korvel::test {

// The assembled test program NAME ("PRINT.COM").
std::string DosProgram(const std::string& name);

// What a program wrote to its streams and the screen, and how often.
class TCapturingConsole final : public TDosConsole {
public:
    void WriteStream(TStandardStream stream, std::string_view bytes) override;
    void Teletype(std::string_view bytes) override { TeletypeText += bytes; }
    void Beep() override { ++Beeps; }
    void ScreenChanged() override { ++ScreenChanges; }

    std::string Output;
    std::string Error;
    std::string TeletypeText;
    int Beeps = 0;
    int ScreenChanges = 0;
};

struct TRunOptions {
    std::string Parameters;
    // Standard input: with InputIsConsole these are typed keys, else a stream's bytes. Either way
    // the input ends after them.
    std::string Input;
    bool InputIsConsole = false;
    bool OutputIsConsole = false;
    TMachineLimits Limits{std::chrono::seconds(20), 100'000'000};
};

// Options of a run: its parameters, its input, and whether that is typed at the console and
// whether standard output goes onto the screen.
TRunOptions Given(std::string parameters, std::string input = "", bool keys = false, bool outputOnScreen = false);

struct TProgramRun {
    TEnding Ending;
    std::string Output;
    std::string Error;
    std::string Teletype;
    TScreenSnapshot Screen;
    std::string ScreenText; // as korvel-run prints it, raw bytes
};

// Copies the test program into `folder` (drive C:) and runs it there to its end.
TProgramRun RunProgram(const std::string& folder, const std::string& program, const TRunOptions& options = {});

// Runs the machine until it ends, waiting for keys when it asks.
void RunToEnd(TDosMachine& machine);

// What "korvel-run ARGUMENTS" prints and exits with, given `input` on standard input.
struct TToolRun {
    int ExitStatus = -1;
    std::string Out;
    std::string Err;
};
TToolRun RunKorvelRun(const std::vector<std::string>& arguments, const std::string& input = "",
                      const std::string& workingFolder = "", const std::vector<std::string>& environment = {});

// Starts `program` with `arguments` in `folder`, waits at most `timeout`, and kills it (only
// it, by its process id) when it takes longer. Answers the exit status, -1 when it was killed.
int RunProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const std::vector<std::string>& environment, std::chrono::seconds timeout, const std::string& inputPath,
               const std::string& outputPath, const std::string& errorPath);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace korvel::test
