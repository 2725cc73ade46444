// korvel-run as a user runs it: its command line, code page 866 shown as UTF-8 (or passed raw),
// standard input from files, the screen written after the output, exit statuses, and clear
// errors for what it cannot run.
#include "DosTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::RunKorvelRun;

class KorvelRunTest : public ::testing::Test {
protected:
    std::string Program(const std::string& name) {
        const std::string copy = folder_.PathOf(name);
        fs::copy_file(test::DosProgram(name), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    test::TemporaryFolder folder_;
};

TEST_F(KorvelRunTest, RunsAProgramAndExitsWithItsReturnCode) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Input;
        std::string Out;
        int Status;
    } cases[] = {
        {{Program("HELLO.COM")}, "", "Hello, world!\r\n", 0},
        {{Program("EXIT.COM"), "c7"}, "", "", 7},
        {{Program("EXIT.COM"), "cz"}, "", "", 200},
        {{Program("RELOCATED.EXE")}, "", "data found\r\nfar call\r\nfar pointer\r\nstack as in the header\r\n", 3},
        {{Program("PRINT.COM"), "r"}, "", "Привет\r\n", 0},
        {{"--raw", Program("PRINT.COM"), "r"}, "", "\x8F\xE0\xA8\xA2\xA5\xE2\r\n", 0},
        {{"--cp866", Program("INPUT.COM"), "a"}, "Мир\nrest", "Мир\r[Мир]\r\n", 0},
        {{Program("INPUT.COM"), "r"}, "one\ntwo\n", "{one\r\ntwo\r\n}10\r\n", 0},
        {{"--raw", Program("INPUT.COM"), "r"}, "one\ntwo\n", "{one\ntwo\n}8\r\n", 0},
        // A program that polls for a key never waits for one, and still gets what the input holds.
        {{"--time-limit", "5", Program("INPUT.COM"), "b"}, "q", "(q)\r\n", 0},
        {{"--time-limit", "5", Program("INPUT.COM"), "p"}, "q", "(q)\r\n", 0},
        // Parameters reach DOS in code page 866, and its output comes back as UTF-8; the control
        // blocks upper-case ASCII letters alone, as DOSBox does.
        {{Program("ARGS.COM"), "Файл.txt", "-x"}, "",
         "tail=[ Файл.txt -x]\r\nfcb1=0:Файл    TXT\r\nfcb2=0:-X         \r\nax=0\r\npath=C:\\ARGS.COM\r\n", 0},
        // What went onto the screen follows the output, as text.
        {{Program("PRINT.COM"), "t"}, "", "Hi!\n", 0},
        {{Program("PRINT.COM"), "v"}, "", "\n\nHi!\n", 0},
        {{Program("VIDEO.COM")}, "", "read back\r\nvideo mode 3\r\n\n\n\nXYZ\n", 0},
    };
    for (const auto& c : cases) {
        const test::TToolRun run = RunKorvelRun(c.Arguments, c.Input);
        EXPECT_EQ(run.Out, c.Out) << c.Arguments.back();
        EXPECT_EQ(run.Err, "") << c.Arguments.back();
        EXPECT_EQ(run.ExitStatus, c.Status) << c.Arguments.back();
    }
}

TEST_F(KorvelRunTest, TheProgramsFolderIsDriveCWhereverItIsRunFrom) {
    const std::string program = Program("FILEOPS.COM");
    const test::TemporaryFolder elsewhere;
    const test::TToolRun run = RunKorvelRun({program, "c", "MADE.TXT"}, "", elsewhere.Path().string());
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(test::ReadFile(folder_.PathOf("MADE.TXT")), "data from DOS\r\n");
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

TEST_F(KorvelRunTest, StoppedProgramsSayWhyOnStandardError) {
    const struct {
        std::vector<std::string> Arguments;
        std::string Out;
        std::string Err;
        int Status;
    } cases[] = {
        {{"--instruction-limit", "100000", Program("LOOP.COM")}, "looping\r\n",
         "korvel-run: The program ran more than 100000 instructions and was stopped at ", 124},
        {{"--time-limit=1", Program("LOOP.COM")}, "looping\r\n", "korvel-run: The program ran longer than 1 s", 124},
        {{Program("UNSUPPORTED.COM"), "5"}, "before\r\n",
         "korvel-run: INT 21h function 5Ch is not supported here; run the program in DOSBox (at ", 125},
        {{Program("UNSUPPORTED.COM"), "f"}, "before\r\n", "korvel-run: Floating-point (8087) instructions are not supported", 125},
        {{Program("INPUT.COM"), "k"}, "", "korvel-run: The program waits for a key at ", 125},
    };
    for (const auto& c : cases) {
        const test::TToolRun run = RunKorvelRun(c.Arguments, "");
        EXPECT_EQ(run.Out, c.Out) << c.Arguments[0];
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err) << c.Arguments[0];
        EXPECT_EQ(run.ExitStatus, c.Status) << c.Arguments[0];
    }
}

TEST_F(KorvelRunTest, CommandLineErrorsAndProgramsThatCannotRun) {
    test::WriteFile(folder_.PathOf("BROKEN.EXE"), "MZ broken");
    const struct {
        std::vector<std::string> Arguments;
        std::string Err;
        int Status;
    } cases[] = {
        {{}, "korvel-run: no program given\nTry 'korvel-run --help'.\n", 64},
        {{"--speed", "x.com"}, "korvel-run: unknown option \"--speed\"\n", 64},
        {{"--time-limit"}, "korvel-run: --time-limit needs a value\n", 64},
        {{"--instruction-limit=lots", "x.com"}, "korvel-run: --instruction-limit needs a whole number, 0 or more\n", 64},
        {{Program("ARGS.COM"), "€"}, "korvel-run: the parameters hold U+20AC, which code page 866 lacks\n", 64},
        {{folder_.PathOf("MISSING.COM")}, "korvel-run: Cannot open the program " + folder_.PathOf("MISSING.COM"), 126},
        {{folder_.PathOf("BROKEN.EXE")}, "korvel-run: " + folder_.PathOf("BROKEN.EXE") + " is not a valid .EXE program", 126},
        {{Program("ARGS.COM"), std::string(126, 'x')}, "korvel-run: The parameters are too long", 126},
    };
    for (const auto& c : cases) {
        const test::TToolRun run = RunKorvelRun(c.Arguments);
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err) << run.Err;
        EXPECT_EQ(run.ExitStatus, c.Status) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(KorvelRunTest, HelpInTheLanguageOfTheEnvironment) {
    const test::TToolRun english = RunKorvelRun({"--help"}, "", "", {"LANG=C", "LC_ALL=", "LC_MESSAGES="});
    EXPECT_EQ(english.ExitStatus, 0);
    EXPECT_EQ(english.Out.substr(0, 18), "Usage: korvel-run ");
    const test::TToolRun russian = RunKorvelRun({"--help"}, "", "", {"LANG=ru_RU.UTF-8", "LC_ALL=", "LC_MESSAGES="});
    EXPECT_EQ(russian.Out.substr(0, std::string("Использование").size()), "Использование");
    const test::TToolRun stopped =
        RunKorvelRun({Program("UNSUPPORTED.COM"), "m"}, "", "", {"LANG=ru_RU.UTF-8", "LC_ALL=", "LC_MESSAGES="});
    EXPECT_NE(stopped.Err.find("Прерывание INT 33h здесь не поддерживается"), std::string::npos) << stopped.Err;
}

} // namespace
} // namespace korvel
