// The shell's decisions without Qt: where each data file is found, what the command line asks,
// what is remembered of the user, and the names restored documents get.
#include "CommandLine.h"
#include "DataFiles.h"
#include "FileErrors.h"
#include "RestoredNames.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "UserChoices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DataFilesTest, WorkspaceFirstThenIgnoringCaseThenTheInstalledCopy) {
    test::TemporaryFolder root;
    const fs::path workspace = root.Path() / "work";
    const fs::path installed = root.Path() / "share" / "korvel";
    fs::create_directories(workspace);
    for (const char* name : {"Syntax.hgl", "Settings.ini", "Logo.bmp"}) Write(installed / name, "x");
    fs::create_directories(installed / "Templates");
    Write(workspace / "settings.INI", "x");     // Windows would take it: so do we
    Write(workspace / "Syntax.hgl", "x");
    fs::create_directories(workspace / "LOGO.BMP");  // a folder is no picture
    fs::create_directories(workspace / "templates");

    const TDataFiles files(workspace.string(), installed.string());
    EXPECT_EQ(files.File("Syntax.hgl"), (workspace / "Syntax.hgl").string());
    EXPECT_EQ(files.File("Settings.ini"), (workspace / "settings.INI").string());
    EXPECT_EQ(files.File("Logo.bmp"), (installed / "Logo.bmp").string());
    EXPECT_EQ(files.Folder("Templates"), (workspace / "templates").string() + "/");
    EXPECT_EQ(files.File("Missing.txt"), (workspace / "Missing.txt").string()) << "the workspace's own path";

    const TDataFiles workspaceOnly(workspace.string());
    EXPECT_EQ(workspaceOnly.File("Logo.bmp"), (workspace / "Logo.bmp").string());
    fs::remove(workspace / "templates");
    EXPECT_EQ(TDataFiles(workspace.string(), installed.string()).Folder("Templates"), (installed / "Templates").string() + "/");
    EXPECT_EQ(workspaceOnly.Folder("Templates"), (workspace / "Templates").string() + "/");
}

TEST(DataFilesTest, TheInstalledFolderIsFoundBesideTheProgramWhereverThePrefixWasMoved) {
    test::TemporaryFolder prefix;
    fs::create_directories(prefix.Path() / "bin");
    EXPECT_NE(InstalledDataFolder(prefix.PathOf("bin/korvel")), prefix.PathOf("bin/../share/korvel"));
    fs::create_directories(prefix.Path() / "share" / "korvel");
    EXPECT_EQ(fs::canonical(InstalledDataFolder(prefix.PathOf("bin/korvel"))), fs::canonical(prefix.Path() / "share" / "korvel"));
    EXPECT_FALSE(RunningProgramPath().empty());
}

TEST(CommandLineTest, ArgumentsAreFilesOptionsOrMistakes) {
    using TRequest = TCommandLine::TRequest;
    struct Case {
        std::vector<std::string> arguments;
        TRequest request;
        std::vector<std::string> files;
        std::string badOption;
    };
    const Case cases[] = {
        {{}, TRequest::Edit, {}, ""},
        {{"a.asm", "dir/b.ASM"}, TRequest::Edit, {"a.asm", "dir/b.ASM"}, ""},
        {{"--help"}, TRequest::Help, {}, ""},
        {{"-h", "a.asm"}, TRequest::Help, {"a.asm"}, ""},
        {{"--version"}, TRequest::Version, {}, ""},
        {{"--version", "--help"}, TRequest::Help, {}, ""},
        {{"-platform", "--help"}, TRequest::Help, {}, "-platform"},
        {{"--frobnicate", "a.asm", "-x"}, TRequest::BadOption, {"a.asm"}, "--frobnicate"},
        {{"--", "--help", "-x"}, TRequest::Edit, {"--help", "-x"}, ""},
        {{"-", ""}, TRequest::Edit, {"-", ""}, ""},
        {{"-style", "fusion", "a.asm"}, TRequest::BadOption, {"fusion", "a.asm"}, "-style"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const TCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Request, c.request);
        EXPECT_EQ(line.Files, c.files);
        EXPECT_EQ(line.BadOption, c.badOption);
    }
    // Before Qt has taken its own options out, those of one dash are left alone.
    EXPECT_EQ(ParseCommandLine({"-platform", "offscreen", "a.asm"}, true).Request, TRequest::Edit);
    EXPECT_EQ(ParseCommandLine({"-platform", "offscreen", "--version"}, true).Request, TRequest::Version);
    const TCommandLine early = ParseCommandLine({"-style", "fusion", "--colour"}, true);
    EXPECT_EQ(early.Request, TRequest::BadOption);
    EXPECT_EQ(early.BadOption, "--colour");
}

TEST(CommandLineTest, TheTerminalIsAnsweredInTheLanguageOfTheSettings) {
    TCommandLine help;
    help.Request = TCommandLine::TRequest::Help;
    EXPECT_EQ(AnswerOnTerminal(help, "English").Text.rfind("Usage: korvel [FILE]...\n", 0), 0u);
    EXPECT_EQ(AnswerOnTerminal(help, "Russian").Text.rfind("Использование: korvel [ФАЙЛ]...\n", 0), 0u);
    EXPECT_EQ(AnswerOnTerminal(help, "Russian").ExitCode, 0);

    TCommandLine version;
    version.Request = TCommandLine::TRequest::Version;
    EXPECT_EQ(AnswerOnTerminal(version, "English").Text, "korvel " KORVEL_VERSION "\n");

    const TCommandLine bad = ParseCommandLine({"--colour"});
    const TTerminalAnswer answer = AnswerOnTerminal(bad, "English");
    EXPECT_TRUE(answer.ToStandardError);
    EXPECT_EQ(answer.ExitCode, 2);
    EXPECT_EQ(answer.Text, "korvel: unknown option '--colour'\nTry 'korvel --help' for more information.\n");

    test::TemporaryFolder workspace;
    EXPECT_EQ(TerminalLanguage(TDataFiles(workspace.Path().string())), "English");
    Write(workspace.Path() / "Settings.ini", "[Main]\nLanguage=Russian\n");
    EXPECT_EQ(TerminalLanguage(TDataFiles(workspace.Path().string())), "Russian");
    Write(workspace.Path() / "Settings.ini", "[Main]\nLanguage=russian\n");
    EXPECT_EQ(TerminalLanguage(TDataFiles(workspace.Path().string())), "English") << "an unknown language";
}

class UserChoicesTest : public testing::Test {
protected:
    test::TemporaryFolder home;
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", home.PathOf("config")};
};

TEST_F(UserChoicesTest, RecentFilesAreTheLastTenMostRecentFirst) {
    TRecentFiles recent(RecentFilesStorePath());
    EXPECT_TRUE(recent.Paths().empty());
    for (int i = 1; i <= 12; ++i) recent.Add("/src/prog" + std::to_string(i) + ".asm");
    recent.Add("/src/prog5.asm");
    recent.Add("/src/bad\nname.asm");
    const std::vector<std::string> expected = {"/src/prog5.asm", "/src/prog12.asm", "/src/prog11.asm", "/src/prog10.asm",
                                               "/src/prog9.asm", "/src/prog8.asm",  "/src/prog7.asm",  "/src/prog6.asm",
                                               "/src/prog4.asm", "/src/prog3.asm"};
    EXPECT_EQ(recent.Paths(), expected);
    EXPECT_EQ(RecentFilesStorePath(), home.PathOf("config/korvel/recent-files"));

    // Another Korvel sees the list, and what it adds keeps what this one added.
    TRecentFiles other(RecentFilesStorePath());
    EXPECT_EQ(other.Paths(), expected);
    other.Add("/other/one.asm");
    recent.Add("/src/prog3.asm");
    EXPECT_EQ(recent.Paths()[0], "/src/prog3.asm");
    EXPECT_EQ(recent.Paths()[1], "/other/one.asm");

    recent.Clear();
    other.Reload();
    EXPECT_TRUE(other.Paths().empty());
}

TEST_F(UserChoicesTest, AListThatCannotBeWrittenSaysSoAndStillHoldsTheFile) {
    Write(home.Path() / "config", "a file where the folder should be");
    TRecentFiles recent(RecentFilesStorePath());
    EXPECT_THROW(recent.Add("/src/a.asm"), FileCreateError);
    EXPECT_EQ(recent.Paths(), std::vector<std::string>{"/src/a.asm"});
}

TEST_F(UserChoicesTest, NewDocumentsTakeUtf8UntilAnotherEncodingIsChosen) {
    const std::string store = NewDocumentEncodingStorePath();
    EXPECT_EQ(store, home.PathOf("config/korvel/new-document-encoding"));
    EXPECT_EQ(ReadNewDocumentEncoding(store), TTextEncoding::Utf8);
    SaveNewDocumentEncoding(store, TTextEncoding::Cp866);
    EXPECT_EQ(ReadNewDocumentEncoding(store), TTextEncoding::Cp866);
    struct stat info {};
    ASSERT_EQ(::stat(home.PathOf("config/korvel").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    Write(store, "KOI8-U\n");
    EXPECT_EQ(ReadNewDocumentEncoding(store), TTextEncoding::Utf8) << "not an encoding of ours";
    Write(store, "koi8-r\r\n");
    EXPECT_EQ(ReadNewDocumentEncoding(store), TTextEncoding::Koi8R);
}

// Copies of several runs each numbered their new documents from 1: an "Untitled N" without a
// file name keeps a number no open tab and no copy before it holds, else takes the next one
// after every number in use; a document with a file name keeps its name.
TEST(RestoredNamesTest, UntitledCopiesKeepFreeNumbersAndTakeNewOnesAfterAllInUse) {
    struct TCase {
        const char* Name;
        std::vector<TRestoredCopyName> Copies;
        std::vector<std::string> Open;
        int Count;
        std::vector<std::string> Expected;
        int Highest;
    };
    const TCase cases[] = {
        {"nothing to restore", {}, {"Untitled 1"}, 1, {}, 1},
        {"numbers free", {{"Untitled 3"}, {"Untitled 5"}}, {}, 0, {"Untitled 3", "Untitled 5"}, 5},
        {"two runs' Untitled 1", {{"Untitled 1"}, {"Untitled 1"}}, {}, 0, {"Untitled 1", "Untitled 2"}, 2},
        {"a later copy keeps its free number",
         {{"Untitled 1"}, {"Untitled 1"}, {"Untitled 2"}}, {}, 0, {"Untitled 1", "Untitled 3", "Untitled 2"}, 3},
        {"taken by an open tab", {{"Untitled 1"}}, {"Untitled 1", "prog.asm"}, 1, {"Untitled 2"}, 2},
        {"after the counter of this run", {{"Untitled 1"}}, {"Untitled 1"}, 7, {"Untitled 8"}, 8},
        {"a document saved as a file keeps its name and its number",
         {{"Untitled 1"}, {"Untitled 1", true}}, {}, 0, {"Untitled 2", "Untitled 1"}, 2},
        {"other names stay", {{"prog.asm"}, {"prog.asm"}, {"Untitled"}, {"Untitled 01"}, {"Untitled x"}},
         {"prog.asm"}, 0, {"prog.asm", "prog.asm", "Untitled", "Untitled 01", "Untitled x"}, 0},
        {"a number too large for a counter is a name", {{"Untitled 99999999999"}}, {}, 2, {"Untitled 99999999999"}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRestoredNames names = NameRestoredDocuments(c.Copies, c.Open, c.Count);
        EXPECT_EQ(names.Names, c.Expected);
        EXPECT_EQ(names.Highest, c.Highest);
    }
}

} // namespace
} // namespace korvel
