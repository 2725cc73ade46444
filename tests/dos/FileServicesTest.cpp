// A program's files in drive C:, its folder: made, read, changed, renamed, listed and deleted
// through DOS's functions, and every way out of the folder refused with DOS's error codes while
// the files outside stay as they were.
#include "DosTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace korvel {
namespace {

namespace fs = std::filesystem;

using TFiles = std::map<std::string, std::optional<std::string>>; // nullopt: not there

struct TCase {
    const char* Command;
    TFiles Before;
    std::string Output;
    uint8_t ReturnCode;
    TFiles After; // the files the case looks at afterwards
};

// Runs FILEOPS.COM with `command` in a folder "drive" holding `before`; beside the drive lies
// "SECRET.TXT", and the drive holds links out of it: OUT (a folder), LINK.TXT and DANGLING.TXT
// (files), and IN.LNK to a file inside.
void Check(const TCase& c) {
    test::TemporaryFolder temporary;
    const fs::path drive = temporary.Path() / "drive";
    fs::create_directories(drive / "sub");
    test::WriteFile(temporary.PathOf("SECRET.TXT"), "secret");
    fs::create_directory_symlink(temporary.Path(), drive / "OUT");
    fs::create_symlink(temporary.Path() / "SECRET.TXT", drive / "LINK.TXT");
    fs::create_symlink(temporary.Path() / "NEW.TXT", drive / "DANGLING.TXT");
    for (const auto& [name, bytes] : c.Before) test::WriteFile((drive / name).string(), *bytes);
    if (fs::exists(drive / "inside.txt")) fs::create_symlink(drive / "inside.txt", drive / "IN.LNK");

    const test::TProgramRun run = test::RunProgram(drive.string(), test::DosProgram("FILEOPS.COM"), test::Given(c.Command));
    EXPECT_EQ(run.Output, c.Output) << c.Command;
    EXPECT_EQ(run.Ending.Reason, TEndReason::Exited) << c.Command;
    EXPECT_EQ(run.Ending.ReturnCode, c.ReturnCode) << c.Command;
    for (const auto& [name, bytes] : c.After) {
        const fs::path path = drive / name;
        if (bytes) {
            EXPECT_EQ(test::ReadFile(path.string()), *bytes) << c.Command << ": " << name;
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.Command << ": " << name;
        }
    }
    // Nothing outside the drive changed.
    EXPECT_EQ(test::ReadFile(temporary.PathOf("SECRET.TXT")), "secret") << c.Command;
    EXPECT_FALSE(fs::exists(temporary.Path() / "NEW.TXT")) << c.Command;
    EXPECT_FALSE(fs::exists(temporary.Path() / "MOVED.TXT")) << c.Command;
    size_t outside = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temporary.Path())) ++outside;
    EXPECT_EQ(outside, 2u) << c.Command; // the drive and the secret
}

TEST(FileServicesTest, FilesAreMadeReadChangedAndDeleted) {
    const std::string data = "data from DOS\r\n";
    const TCase cases[] = {
        {"c NEW.TXT", {}, "", 0, {{"NEW.TXT", data}}},
        {"c new.txt", {{"NEW.TXT", "old"}}, "", 0, {{"NEW.TXT", data}}},       // emptied and written
        {"c data.txt", {{"Data.Txt", "old"}}, "", 0, {{"Data.Txt", data}}},    // found whatever its case
        {"c sub\\x.dat", {}, "", 0, {{"sub/X.DAT", data}}},
        {"c verylongname.text", {}, "", 0, {{"VERYLONG.TEX", data}}},          // DOS cuts the name
        {"r data.txt", {{"data.txt", "line one\r\n"}}, "line one\r\n", 0, {}},
        {"r C:\\SUB\\..\\DATA.TXT", {{"data.txt", "x"}}, "x", 0, {}},
        {"r IN.LNK", {{"inside.txt", "linked"}}, "linked", 0, {}},              // a link inside is a file
        {"a log.txt", {{"LOG.TXT", "first\r\n"}}, "", 0, {{"LOG.TXT", "first\r\nmore\r\n"}}},
        {"t log.txt", {{"LOG.TXT", "first\r\n"}}, "", 0, {{"LOG.TXT", "firs"}}},
        {"s log.txt", {{"LOG.TXT", "0123456789"}}, "6789 at 6\r\n", 0, {}},
        {"n a.txt b.txt", {{"A.TXT", "a"}}, "", 0, {{"A.TXT", std::nullopt}, {"B.TXT", "a"}}},
        {"n a.txt sub\\b.txt", {{"a.txt", "a"}}, "", 0, {{"a.txt", std::nullopt}, {"sub/B.TXT", "a"}}},
        {"d old.bak", {{"OLD.BAK", "x"}}, "", 0, {{"OLD.BAK", std::nullopt}}},
    };
    for (const TCase& c : cases) Check(c);
}

TEST(FileServicesTest, DosErrorCodesForWhatCannotBeDone) {
    const TCase cases[] = {
        {"r missing.txt", {}, "error 2\r\n", 2, {}},
        {"r nosuch\\x.txt", {}, "error 3\r\n", 3, {}},
        {"r sub", {}, "error 5\r\n", 5, {}},                        // a folder is no file
        {"o data.txt", {{"DATA.TXT", "x"}}, "error 12\r\n", 12, {}}, // access code 7
        {"d missing.txt", {}, "error 2\r\n", 2, {}},
        {"d *.txt", {{"A.TXT", "a"}}, "error 2\r\n", 2, {{"A.TXT", "a"}}},
        {"n a.txt b.txt", {{"A.TXT", "a"}, {"B.TXT", "b"}}, "error 5\r\n", 5, {{"A.TXT", "a"}, {"B.TXT", "b"}}},
        {"n missing.txt b.txt", {}, "error 2\r\n", 2, {}},
        {"c a[b].txt", {}, "error 3\r\n", 3, {}},                   // no such name in DOS
        // Host files without a short DOS name are not there for the program.
        {"r lab1.asm", {{"lab 1.asm", "x"}}, "error 2\r\n", 2, {}},
        {"r notes.tex", {{"notes.text", "x"}}, "error 2\r\n", 2, {}},
    };
    for (const TCase& c : cases) Check(c);
}

TEST(FileServicesTest, NoPathLeadsOutOfTheDrive) {
    const TCase cases[] = {
        // The root has no parent: ".." there is the root itself.
        {"r ..\\SECRET.TXT", {}, "error 2\r\n", 2, {}},
        {"r C:\\..\\SECRET.TXT", {}, "error 2\r\n", 2, {}},
        {"r \\..\\..\\SECRET.TXT", {}, "error 2\r\n", 2, {}},
        {"r sub\\..\\..\\SECRET.TXT", {}, "error 2\r\n", 2, {}},
        {"r ../SECRET.TXT", {{"SECRET.TXT", "mine"}}, "mine", 0, {}},
        {"c ..\\NEW.TXT", {}, "", 0, {{"NEW.TXT", "data from DOS\r\n"}}},
        {"n data.txt ..\\MOVED.TXT", {{"DATA.TXT", "d"}}, "", 0, {{"DATA.TXT", std::nullopt}, {"MOVED.TXT", "d"}}},
        {"m ..", {}, "C:\\\r\n", 0, {{"IN.TXT", ""}}},
        // Other drives, and host paths, which are paths in C:.
        {"r D:\\SECRET.TXT", {}, "error 3\r\n", 3, {}},
        {"r /tmp/SECRET.TXT", {}, "error 3\r\n", 3, {}},
        // Links out of the folder.
        {"r OUT\\SECRET.TXT", {}, "error 3\r\n", 3, {}},
        {"m OUT", {}, "error 3\r\n", 3, {}},
        {"r LINK.TXT", {}, "error 5\r\n", 5, {}},
        {"a LINK.TXT", {}, "error 5\r\n", 5, {}},
        {"c LINK.TXT", {}, "error 5\r\n", 5, {}},
        {"c DANGLING.TXT", {}, "error 5\r\n", 5, {}}, // it would make NEW.TXT outside
        {"d LINK.TXT", {}, "error 5\r\n", 5, {}},
        {"n LINK.TXT MINE.TXT", {}, "error 5\r\n", 5, {{"MINE.TXT", std::nullopt}}},
    };
    for (const TCase& c : cases) Check(c);
}

TEST(FileServicesTest, ListingsAndTheCurrentFolder) {
    const TFiles files{{"a.txt", "1"}, {"B.TXT", "22"}, {"c.dat", "3"}, {"long name.txt", "4"}, {"README", "5"},
                       {"sub/x.txt", "6"}};
    const TCase cases[] = {
        {"l *.TXT", files, "A.TXT\r\nB.TXT\r\n", 0, {}},
        {"l ?.*", files, "A.TXT\r\nB.TXT\r\nC.DAT\r\n", 0, {}},
        // The links that lead out of the drive are not listed; the program itself is.
        {"l *.*", files, "A.TXT\r\nB.TXT\r\nC.DAT\r\nFILEOPS.COM\r\nREADME\r\nSUB <DIR>\r\n", 0, {}},
        {"l *", files, "README\r\nSUB <DIR>\r\n", 0, {}},        // "*" is "*." : no extension
        {"l sub\\*.*", files, ". <DIR>\r\n.. <DIR>\r\nX.TXT\r\n", 0, {}},
        {"l *.xyz", files, "error 18\r\n", 18, {}},
        {"l nosuch\\*.*", files, "error 3\r\n", 3, {}},
        {"m sub", files, "C:\\SUB\r\n", 0, {{"sub/IN.TXT", ""}}},
        {"m \\sub\\..\\sub\\.", files, "C:\\SUB\r\n", 0, {{"sub/IN.TXT", ""}}},
        {"m C:\\", files, "C:\\\r\n", 0, {{"IN.TXT", ""}}},
    };
    for (const TCase& c : cases) Check(c);
}

} // namespace
} // namespace korvel
