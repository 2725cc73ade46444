#include "NameLookup.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

namespace fs = std::filesystem;

TEST(NameLookupTest, ExactSpellingFirstThenAnyCaseOfTheRightKind) {
    test::TemporaryFolder folder;
    const fs::path& dir = folder.Path();
    for (const char* name : {"tasm.exe", "TLINK.EXE", "tlink.exe", "Td.Exe", "settings.INI"})
        std::ofstream(dir / name) << "x";
    fs::create_directory(dir / "templates");
    fs::create_directory(dir / "SYNTAX.HGL");  // a folder never answers for a file

    struct Case {
        const char* name;
        bool wantDirectory;
        const char* found;  // nullptr: none
    };
    const Case cases[] = {
        {"TASM.EXE", false, "tasm.exe"},
        {"tlink.exe", false, "tlink.exe"},  // the exact spelling beats an earlier listed one
        {"TLINK.EXE", false, "TLINK.EXE"},
        {"TD.EXE", false, "Td.Exe"},
        {"Settings.ini", false, "settings.INI"},
        {"Syntax.hgl", false, nullptr},
        {"Templates", true, "templates"},
        {"Templates", false, nullptr},
        {"TASM.EX", false, nullptr},
        {"", false, nullptr},
        {"../tasm.exe", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = FindIgnoringCase(dir.string(), c.name, c.wantDirectory);
        if (c.found == nullptr) {
            EXPECT_FALSE(found.has_value()) << *found;
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, (dir / c.found).string());
        }
    }
}

TEST(NameLookupTest, MissingFolderFindsNothing) {
    test::TemporaryFolder folder;
    EXPECT_FALSE(FindIgnoringCase(folder.PathOf("absent"), "TASM.EXE").has_value());
}

} // namespace
} // namespace korvel
