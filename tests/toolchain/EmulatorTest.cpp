// Finding the emulator and the tools, telling the emulators apart, and what each is started with.
#include "BuildSettings.h"
#include "Emulator.h"
#include "ProfileFile.h"
#include "TemporaryFolder.h"
#include "ToolChain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

namespace fs = std::filesystem;

void MakeFile(const fs::path& path, bool executable) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(EmulatorTest, FoundOnPathOrWhereTheSettingSays) {
    test::TemporaryFolder temporary;
    const fs::path& root = temporary.Path();
    MakeFile(root / "bin1" / "dosbox", false); // not executable: passed over
    MakeFile(root / "bin2" / "dosbox-x", true);
    MakeFile(root / "bin3" / "dosbox", true);
    MakeFile(root / "Мои эмуляторы" / "my dosbox", true);
    fs::create_directories(root / "bin4" / "dosbox-staging"); // a folder is no program
    const std::string path = (root / "bin1").string() + ":" + (root / "bin4").string() + ":" + (root / "bin2").string() +
                             ":" + (root / "bin3").string();
    const std::string work = root.string();

    EXPECT_EQ(FindEmulator("", path, work), (root / "bin3" / "dosbox").string()); // dosbox first, wherever it is
    EXPECT_EQ(FindEmulator("", (root / "bin2").string(), work), (root / "bin2" / "dosbox-x").string());
    EXPECT_EQ(FindEmulator("dosbox-x", path, work), (root / "bin2" / "dosbox-x").string());
    EXPECT_EQ(FindEmulator((root / "Мои эмуляторы" / "my dosbox").string(), "", work),
              (root / "Мои эмуляторы" / "my dosbox").string());
    EXPECT_EQ(FindEmulator("./bin3/dosbox", "", work), work + "/./bin3/dosbox");
    EXPECT_EQ(FindEmulator("dosbox-staging", path, work), std::nullopt);
    EXPECT_EQ(FindEmulator("/nonexistent/dosbox", path, work), std::nullopt);
    EXPECT_EQ(FindEmulator("", (root / "bin1").string(), work), std::nullopt);
    EXPECT_EQ(FindEmulator("", "", work), std::nullopt);
}

TEST(EmulatorTest, KindsFromNamesAndVersionTexts) {
    EXPECT_EQ(EmulatorKindFromName("/usr/bin/dosbox-x"), TEmulatorKind::DosBoxX);
    EXPECT_EQ(EmulatorKindFromName("/opt/DOSBox-X.AppImage"), TEmulatorKind::DosBoxX);
    EXPECT_EQ(EmulatorKindFromName("/usr/bin/dosbox-staging"), TEmulatorKind::DosBoxStaging);
    EXPECT_EQ(EmulatorKindFromName("/usr/bin/dosbox"), std::nullopt);
    EXPECT_EQ(EmulatorKindFromName("/home/x/dosbox-x-builds/dosbox"), std::nullopt); // the folder does not count

    EXPECT_EQ(EmulatorKindFromVersion("\nDOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.\n"), TEmulatorKind::DosBox);
    EXPECT_EQ(EmulatorKindFromVersion("dosbox-staging, version 0.80.1"), TEmulatorKind::DosBoxStaging);
    EXPECT_EQ(EmulatorKindFromVersion("DOSBox Staging version 0.81.0"), TEmulatorKind::DosBoxStaging);
    EXPECT_EQ(EmulatorKindFromVersion("DOSBox-X version 2024.03.01 SDL2, 64-bit"), TEmulatorKind::DosBoxX);
    EXPECT_EQ(EmulatorKindFromVersion(""), TEmulatorKind::DosBox);
    EXPECT_EQ(VersionArguments(), std::vector<std::string>{"-version"});
}

TEST(EmulatorTest, EachKindGetsOurConfigurationAndNoneOfTheUsers) {
    TEmulatorSession session;
    session.ConfigurationPath = "/tmp/korvel-build-1/korvel.conf";
    session.PrivateHome = "/tmp/korvel-build-1";
    EXPECT_EQ(EmulatorArguments(TEmulatorKind::DosBox, session),
              (std::vector<std::string>{"-conf", "/tmp/korvel-build-1/korvel.conf"}));
    EXPECT_EQ(EmulatorArguments(TEmulatorKind::DosBoxStaging, session),
              (std::vector<std::string>{"--noprimaryconf", "--nolocalconf", "-conf", "/tmp/korvel-build-1/korvel.conf"}));
    EXPECT_EQ(EmulatorArguments(TEmulatorKind::DosBoxX, session),
              (std::vector<std::string>{"-conf", "/tmp/korvel-build-1/korvel.conf", "-nopromptfolder", "-fastlaunch"}));

    using TEnvironment = std::vector<std::pair<std::string, std::string>>;
    session.Headless = true;
    EXPECT_EQ(EmulatorEnvironment(session), (TEnvironment{{"SDL_VIDEODRIVER", "dummy"},
                                                          {"SDL_AUDIODRIVER", "dummy"},
                                                          {"HOME", "/tmp/korvel-build-1"},
                                                          {"XDG_CONFIG_HOME", "/tmp/korvel-build-1/.config"}}));
    session.Headless = false; // a window the user sees, with sound
    EXPECT_EQ(EmulatorEnvironment(session), TEnvironment{});
}

TEST(EmulatorTest, ConfigurationForABuildAndForAWindow) {
    const std::string build = EmulatorConfiguration(true, {"@C:", "@EXIT"});
    for (const char* line : {"[cpu]\n", "cycles=max\n", "nosound=true\n", "pcspeaker=false\n"}) {
        EXPECT_NE(build.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(build.ends_with("[autoexec]\n@C:\n@EXIT\n"));
    const std::string window = EmulatorConfiguration(false, {"@C:"});
    EXPECT_EQ(window, "[sdl]\nfullscreen=false\n[autoexec]\n@C:\n");
}

TEST(ToolChainTest, ToolsAreFoundIgnoringCaseInTheWorkingDirectoryOrTheToolsFolder) {
    test::TemporaryFolder temporary;
    const fs::path& root = temporary.Path();
    MakeFile(root / "work" / "tasm.exe", false);
    MakeFile(root / "work" / "Tlink.Exe", false);
    MakeFile(root / "Инструменты TASM" / "TASM.EXE", false);
    MakeFile(root / "Инструменты TASM" / "TLINK.EXE", false);
    MakeFile(root / "Инструменты TASM" / "td.exe", false);
    const std::string work = (root / "work").string();

    const TToolChain here = FindToolChain(work, "");
    EXPECT_EQ(here.Folder, work);
    EXPECT_EQ(here.Assembler, work + "/tasm.exe");
    EXPECT_EQ(here.Linker, work + "/Tlink.Exe");
    EXPECT_EQ(here.Debugger, std::nullopt);
    EXPECT_TRUE(here.CanBuild());

    const TToolChain there = FindToolChain(work, (root / "Инструменты TASM").string());
    EXPECT_EQ(there.Debugger, (root / "Инструменты TASM" / "td.exe").string());
    EXPECT_TRUE(there.CanBuild());

    const TToolChain relative = FindToolChain(work, "../Инструменты TASM");
    EXPECT_EQ(relative.Folder, work + "/../Инструменты TASM");
    EXPECT_TRUE(relative.CanBuild());

    EXPECT_FALSE(FindToolChain(work, "missing").CanBuild());
    EXPECT_FALSE(FindToolChain((root / "Инструменты TASM").string(), "../work/tasm.exe").Linker.has_value());
}

TEST(ToolChainTest, AToolsFolderUnderHome) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(ToolsFolderPath("/w", "~/tasm"), std::string(home) + "/tasm");
    EXPECT_EQ(ToolsFolderPath("/w", "~"), std::string(home));
    EXPECT_EQ(ToolsFolderPath("/w", "~other/tasm"), "/w/~other/tasm");
    EXPECT_EQ(ToolsFolderPath("/w", ""), "/w");
    EXPECT_EQ(ToolsFolderPath("/w", "/opt/tasm"), "/opt/tasm");
}

TEST(BuildSettingsTest, TheBuildSectionOfTheSettings) {
    const TBuildSettings none = ReadBuildSettings(TProfileFile::FromText("[Main]\nLanguage=English\n"));
    EXPECT_EQ(none.ToolsFolder, "");
    EXPECT_EQ(none.Emulator, "");
    EXPECT_EQ(none.TimeLimitSeconds, 60);

    const TBuildSettings set = ReadBuildSettings(
        TProfileFile::FromText("[build]\ntoolsfolder = \"/opt/Мой TASM\"\nEmulator=dosbox-x\nTimeLimit=5\n"));
    EXPECT_EQ(set.ToolsFolder, "/opt/Мой TASM");
    EXPECT_EQ(set.Emulator, "dosbox-x");
    EXPECT_EQ(set.TimeLimitSeconds, 5);

    for (const char* limit : {"0", "-3", "soon"}) {
        const std::string text = std::string("[Build]\nTimeLimit=") + limit + "\n";
        EXPECT_EQ(ReadBuildSettings(TProfileFile::FromText(text)).TimeLimitSeconds, 60) << limit;
    }
}

} // namespace
} // namespace korvel
