// The program a document gives and whether Run builds it first, with the files' times set.
#include "ProgramOfDocument.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace korvel {
namespace {

namespace fs = std::filesystem;

TEST(ProgramOfDocumentTest, TheProgramIsAComOrAnExeBesideTheDocument) {
    test::TemporaryFolder temporary;
    const std::string document = temporary.PathOf("Моя программа.v2.asm");
    EXPECT_EQ(ProgramPathOf(document, "\t.model small\r\n\tend\r\n"), temporary.PathOf("Моя программа.v2.exe"));
    EXPECT_EQ(ProgramPathOf(document, "\torg 100h\r\n"), temporary.PathOf("Моя программа.v2.com"));
    EXPECT_EQ(ProgramPathOf(temporary.PathOf("PROG.ASM"), "; korvel: com\r\n"), temporary.PathOf("PROG.COM"));
}

TEST(ProgramOfDocumentTest, RunBuildsFirstWhenTheProgramIsMissingOrOlderThanTheDocument) {
    struct Case {
        const char* name;
        bool modified;
        bool program;             // a program file is there
        int programAge;           // seconds before the document's time (negative: after it)
        bool programIsFolder;
        TBuildNeed expected;
        int includeAge = 10;      // of the file the document includes, the same way
    };
    const Case cases[] = {
        {"built after the last change", false, true, -5, false, TBuildNeed::UpToDate},
        {"built in the same instant", false, true, 0, false, TBuildNeed::UpToDate},
        {"edited and not saved", true, true, -5, false, TBuildNeed::DocumentModified},
        {"never built", false, false, 0, false, TBuildNeed::NoProgram},
        {"a folder where the program goes", false, true, -5, true, TBuildNeed::NoProgram},
        {"saved after the build", false, true, 5, false, TBuildNeed::ProgramOlder},
        {"an included file saved after the build", false, true, -5, false, TBuildNeed::IncludeNewer, -10},
        {"an included file as old as the program", false, true, -5, false, TBuildNeed::UpToDate, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder temporary;
        const fs::path document = temporary.Path() / "prog.asm";
        const fs::path program = temporary.Path() / "prog.exe";
        const fs::path included = temporary.Path() / "lib" / "Длинное имя.inc";
        fs::create_directory(temporary.Path() / "lib");
        std::ofstream(document) << "\tinclude \"lib\\Длинное имя.inc\"\r\n\tend\r\n";
        std::ofstream(included) << "; x\r\n";
        const fs::file_time_type documentTime = fs::last_write_time(document);
        fs::last_write_time(included, documentTime - std::chrono::seconds(c.includeAge));
        if (c.program) {
            if (c.programIsFolder) {
                fs::create_directory(program);
            } else {
                std::ofstream(program) << "MZ";
            }
            fs::last_write_time(program, documentTime - std::chrono::seconds(c.programAge));
        }
        EXPECT_EQ(NeedsBuild(c.modified, document.string(), program.string()), c.expected);
    }
}

TEST(ProgramOfDocumentTest, DebugBuildsFirstWithoutAListingAndAMapAsNewAsTheSources) {
    struct Case {
        const char* name;
        int listingAge;  // seconds before the document's time; INT_MIN: not there
        int mapAge;
        TBuildNeed expected;
    };
    constexpr int None = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"both made with the program", -5, -5, TBuildNeed::UpToDate},
        {"a plain build since: older than the program, newer than the source", -2, -2, TBuildNeed::UpToDate},
        {"no listing", None, -5, TBuildNeed::NoListingOrMap},
        {"no map", -5, None, TBuildNeed::NoListingOrMap},
        {"a listing of an older source", 5, -5, TBuildNeed::NoListingOrMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder temporary;
        const fs::path document = temporary.Path() / "prog.asm";
        const fs::path program = temporary.Path() / "prog.exe";
        std::ofstream(document) << "\tend\r\n";
        const fs::file_time_type documentTime = fs::last_write_time(document);
        std::ofstream(program) << "MZ";
        fs::last_write_time(program, documentTime + std::chrono::seconds(10));
        for (const auto& [extension, age] : {std::pair{".lst", c.listingAge}, std::pair{".map", c.mapAge}}) {
            if (age == None) continue;
            const fs::path made = temporary.Path() / ("prog" + std::string(extension));
            std::ofstream(made) << "x";
            fs::last_write_time(made, documentTime - std::chrono::seconds(age));
        }
        EXPECT_EQ(NeedsDebugBuild(false, document.string(), program.string()), c.expected);
    }
    test::TemporaryFolder temporary;
    EXPECT_EQ(NeedsDebugBuild(true, temporary.PathOf("a.asm"), temporary.PathOf("a.exe")), TBuildNeed::DocumentModified);
}

} // namespace
} // namespace korvel
