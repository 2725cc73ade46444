// korvel-run against Debian's DOSBox on the same programs, inputs and parameters: the same bytes
// on standard output (DOSBox's ">" and "<" redirection) and the same return codes. All the cases
// run in one DOSBox session, started headless with a configuration of our own.
#include "DosScript.h"
#include "DosTestSupport.h"
#include "Emulator.h"
#include "StreamText.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

namespace fs = std::filesystem;

struct TCase {
    const char* Program;
    std::string Parameters;
    std::optional<std::string> Input; // standard input, from a file
};

// Cases whose output does not depend on where DOS puts the program in memory or on the order a
// folder lists its files in, that use no input function whose echo DOSBox sends elsewhere than
// DOS (01h echoes to the screen there, to standard output here as in MS-DOS), and that write
// nothing on the screen (korvel-run writes the screen's text after the output; DOSBox shows it).
const TCase Cases[] = {
    {"HELLO.COM", "", std::nullopt},
    {"PRINT.COM", "2", std::nullopt},
    {"PRINT.COM", "6", std::nullopt},
    {"PRINT.COM", "9", std::nullopt},
    {"PRINT.COM", "h", std::nullopt},
    {"PRINT.COM", "r", std::nullopt},
    {"EXIT.COM", "c7", std::nullopt},
    {"EXIT.COM", "cz", std::nullopt},
    {"EXIT.COM", "i", std::nullopt},
    {"EXIT.COM", "r", std::nullopt},
    {"ARGS.COM", "hello.txt world", std::nullopt},
    {"ARGS.COM", "c:x.y *.c", std::nullopt},
    {"INPUT.COM", "a", "hello\r\nrest\r\n"},
    {"INPUT.COM", "8", "ab.c"},
    {"INPUT.COM", "r", "line one\r\nline two\r\n"},
    {"RELOCATED.EXE", "", std::nullopt},
    {"CHAINED.COM", "", std::nullopt},
    {"FILEOPS.COM", "c NEW1.TXT", std::nullopt},
    {"FILEOPS.COM", "a NEW1.TXT", std::nullopt},
    {"FILEOPS.COM", "r NEW1.TXT", std::nullopt},
    {"FILEOPS.COM", "s NEW1.TXT", std::nullopt},
    {"FILEOPS.COM", "n NEW1.TXT NEW2.TXT", std::nullopt},
    {"FILEOPS.COM", "r NEW1.TXT", std::nullopt},
    {"FILEOPS.COM", "t NEW2.TXT", std::nullopt},
    {"FILEOPS.COM", "r NEW2.TXT", std::nullopt},
    {"FILEOPS.COM", "d NEW2.TXT", std::nullopt},
    {"FILEOPS.COM", "d NEW2.TXT", std::nullopt},
    {"FILEOPS.COM", "r ..\\IN12.TXT", std::nullopt},
    {"FILEOPS.COM", "r D:\\IN12.TXT", std::nullopt},
};

// The case's program under a name of its own, "C07.COM", so that every case runs from the root.
std::string CaseProgram(size_t index, const TCase& c) {
    const std::string name = c.Program;
    return "C" + std::string(index < 10 ? "0" : "") + std::to_string(index) + name.substr(name.find('.'));
}

std::string Numbered(const char* prefix, size_t index) {
    return prefix + std::string(index < 10 ? "0" : "") + std::to_string(index) + ".TXT";
}

TEST(VersusDosBoxTest, TheSameBytesAndReturnCodesAsDosBox) {
    const char* path = std::getenv("PATH");
    const std::optional<std::string> dosbox = FindEmulator("dosbox", path ? path : "", ".");
    if (!dosbox) GTEST_SKIP() << "DOSBox is not installed";

    test::TemporaryFolder temporary;
    const fs::path theirs = temporary.Path() / "dosbox";
    const fs::path ours = temporary.Path() / "korvel";
    fs::create_directories(theirs);
    fs::create_directories(ours);
    std::string batch = "@ECHO OFF\r\n";
    for (size_t i = 0; i < std::size(Cases); ++i) {
        const TCase& c = Cases[i];
        const std::string program = CaseProgram(i, c);
        for (const fs::path& folder : {theirs, ours}) {
            fs::copy_file(test::DosProgram(c.Program), folder / program);
            if (c.Input) test::WriteFile((folder / Numbered("IN", i)).string(), *c.Input);
        }
        batch += program + (c.Parameters.empty() ? "" : " " + c.Parameters);
        if (c.Input) batch += " <" + Numbered("IN", i);
        batch += " >" + Numbered("OUT", i) + "\r\n";
        batch += ExitCodeRecord(Numbered("RC", i));
    }
    test::WriteFile((theirs / "CASES.BAT").string(), batch);

    const fs::path home = temporary.Path() / "home";
    fs::create_directories(home);
    const TEmulatorSession session = SessionInFolder(home.string(), true);
    test::WriteFile(session.ConfigurationPath,
                    EmulatorConfiguration(true, {"@MOUNT C \"" + theirs.string() + "\" >NUL", "@C:", "@CALL CASES.BAT", "@EXIT"}));
    std::vector<std::string> environment;
    for (const auto& [name, value] : EmulatorEnvironment(session)) environment.push_back(name + "=" + value);
    const int status = test::RunProcess(*dosbox, EmulatorArguments(TEmulatorKind::DosBox, session), home.string(),
                                        environment, std::chrono::seconds(120), "/dev/null",
                                        (home / "dosbox.out").string(), (home / "dosbox.err").string());
    ASSERT_EQ(status, 0) << test::ReadFile((home / "dosbox.err").string());

    for (size_t i = 0; i < std::size(Cases); ++i) {
        const TCase& c = Cases[i];
        const std::string name = std::string(c.Program) + " " + c.Parameters;
        const std::string expected = test::ReadFile((theirs / Numbered("OUT", i)).string());
        const std::optional<int> expectedCode = RecordedExitCode(test::ReadFile((theirs / Numbered("RC", i)).string()));
        ASSERT_TRUE(expectedCode) << name;
        std::vector<std::string> arguments{"--raw", (ours / CaseProgram(i, c)).string()};
        if (!c.Parameters.empty()) {
            for (size_t at = 0; at <= c.Parameters.size();) {
                const size_t blank = std::min(c.Parameters.find(' ', at), c.Parameters.size());
                arguments.push_back(c.Parameters.substr(at, blank - at));
                at = blank + 1;
            }
        }
        const test::TToolRun run = test::RunKorvelRun(arguments, c.Input.value_or(""));
        EXPECT_EQ(run.Out, expected) << name;
        EXPECT_EQ(run.ExitStatus, *expectedCode) << name;
        if (c.Parameters == "r") {
            // Without --raw the same bytes come as UTF-8.
            arguments.erase(arguments.begin());
            EXPECT_EQ(test::RunKorvelRun(arguments, c.Input.value_or("")).Out, OutputText(expected)) << name;
        }
    }
    // The files the programs left are the same too.
    for (const char* file : {"NEW1.TXT", "NEW2.TXT"}) {
        EXPECT_EQ(fs::exists(theirs / file), fs::exists(ours / file)) << file;
    }
}

} // namespace
} // namespace korvel
