// Short names inside the build, the products beside the document, and the names the tools print
// mapped back to the user's files, in folders with Cyrillic letters and spaces.
#include "DosNames.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace korvel {
namespace {

namespace fs = std::filesystem;

TEST(DosNamesTest, ShortBaseNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"hello.asm", "HELLO"},
        {"Hello World.asm", "HELLOWOR"},
        {"lab.1.v2.asm", "LAB1V2"},
        {"my_prog.ASM", "MY_PROG"},
        {"Моя программа.asm", "PROGRAM"},
        {"Задача 7.asm", "7"},
        {"noextension", "NOEXTENS"},
        {".asm", "ASM"},
        {"", "PROGRAM"},
        // DOS devices, whatever the extension and letter case, never name a file of the build.
        {"con.asm", "CON_"},
        {"NUL.ASM", "NUL_"},
        {"prn.asm", "PRN_"},
        {"Aux.asm", "AUX_"},
        {"lpt1.asm", "LPT1_"},
        {"com9.asm", "COM9_"},
        {"LPT 1.asm", "LPT1_"},
        {"emmxxxx0.asm", "EMMXXXX_"},
        {"com10.asm", "COM10"},
        {"com0.asm", "COM0"},
        {"console.asm", "CONSOLE"},
        {"con.lab.asm", "CONLAB"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ShortDosBaseName(name), expected) << name;
}

TEST(DosNamesTest, NamesAProgramGivesAndNamesItSees) {
    struct TCase {
        const char* Name;
        std::optional<std::string> AsDos; // what DOS makes of it
        bool Visible;                     // a host file of this name is seen by a program
    };
    const TCase cases[] = {
        {"data.txt", "DATA.TXT", true},
        {"README", "README", true},
        {"A1_$~!.B-C", "A1_$~!.B-C", true},
        {"readme.text", "README.TEX", false},   // cut to 8.3, as DOS cuts it
        {"verylongname.c", "VERYLONG.C", false},
        {"name.", "NAME", false},
        {"lab 1.asm", std::nullopt, false},      // a blank
        {"lab.1.v2.asm", std::nullopt, false},   // more than one dot
        {"отчёт.txt", std::nullopt, false},      // beyond ASCII
        {"a*.txt", std::nullopt, false},
        {"a?b", std::nullopt, false},
        {"x+y", std::nullopt, false},
        {"semi;colon", std::nullopt, false},
        {".hidden", std::nullopt, false},
        {"..", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(DosFileName(c.Name), c.AsDos) << c.Name;
        EXPECT_EQ(IsVisibleDosName(c.Name), c.Visible) << c.Name;
    }
}

TEST(DosNamesTest, ProductsTakeTheDocumentsNameAndTheCaseOfItsExtension) {
    test::TemporaryFolder temporary;
    const fs::path folder = temporary.Path() / "Мои программы";
    fs::create_directory(folder);
    const std::string base = folder.string() + "/";
    EXPECT_EQ(ProductPath(base + "lab.1.v2.asm", "exe"), base + "lab.1.v2.exe");
    EXPECT_EQ(ProductPath(base + "PROG.ASM", "com"), base + "PROG.COM");
    EXPECT_EQ(ProductPath(base + "Prog.Asm", "obj"), base + "Prog.obj");
    EXPECT_EQ(ProductPath(base + "Очень длинное имя.asm", "exe"), base + "Очень длинное имя.exe");
    EXPECT_EQ(ProductPath(base + "noext", "exe"), base + "noext.exe");
    // A product already there in another letter case is the one written again.
    std::ofstream(folder / "hello.EXE") << "MZ";
    EXPECT_EQ(ProductPath(base + "hello.asm", "exe"), base + "hello.EXE");
}

TEST(DosNamesTest, NamesInMessagesLeadToTheUsersFiles) {
    test::TemporaryFolder temporary;
    const fs::path folder = temporary.Path() / "Папка с пробелами";
    fs::create_directories(folder / "lib");
    const std::string document = (folder / "Очень длинное имя программы.v1.asm").string();
    std::ofstream(document) << "x";
    std::ofstream(folder / "macros.inc") << "x";
    std::ofstream(folder / "lib" / "IO.INC") << "x";
    std::ofstream(folder / "program.asm") << "x"; // the document's short name, but another file
    std::ofstream(temporary.Path() / "secret.inc") << "x"; // beside the document's folder: not the build's
    const TDosNameMap names(document, "PROGRAM.ASM", "C:\\SRC");

    const std::pair<const char*, std::string> cases[] = {
        {"PROGRAM.ASM", document},
        {"program.asm", document},
        {"C:\\PROGRAM.ASM", document},
        {"MACROS.INC", (folder / "macros.inc").string()},
        {"C:\\SRC\\MACROS.INC", (folder / "macros.inc").string()},
        {"c:\\src\\Macros.Inc", (folder / "macros.inc").string()},
        {"lib\\io.inc", (folder / "lib" / "IO.INC").string()},
        {"C:\\SRC\\LIB\\IO.INC", (folder / "lib" / "IO.INC").string()},
        {"C:\\SRC\\PROGRAM.ASM", (folder / "program.asm").string()}, // through the folder: the file there
        {"lib\\..\\macros.inc", (folder / "macros.inc").string()},
        {"C:\\SRC\\.\\MACROS.INC", (folder / "macros.inc").string()},
        // Names never lead out of the folders the build mapped.
        {"..\\secret.inc", ""},
        {"C:\\SRC\\..\\SECRET.INC", ""},
        {"lib\\..\\..\\secret.inc", ""},
        {"C:\\..\\..\\tmp\\secret.inc", ""},
        {"MISSING.INC", ""},
        {"C:\\SRC", ""},
        {"LIB", ""}, // a folder is no file
        {"", ""},
    };
    for (const auto& [dosName, expected] : cases) {
        EXPECT_EQ(names.Resolve(dosName).value_or(""), expected) << dosName;
    }
}

} // namespace
} // namespace korvel
