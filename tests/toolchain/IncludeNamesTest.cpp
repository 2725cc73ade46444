// INCLUDE lines as the build reads them, and the files their names lead to: long, Cyrillic (in the
// source's own code page), with blanks, in folders and beside the document's folder.
#include "IncludeNames.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

namespace fs = std::filesystem;

TEST(IncludeNamesTest, TheNameOfAnIncludeLine) {
    struct Case {
        const char* line;
        bool wholeRest;
        const char* span; // what a rewrite replaces; nullptr for no INCLUDE
        const char* name;
    };
    const Case cases[] = {
        {"include io.inc", false, "io.inc", "io.inc"},
        {"\tINCLUDE\tlib\\io.inc ; the screen", false, "lib\\io.inc", "lib\\io.inc"},
        {"  Include \"my macros.inc\"", false, "\"my macros.inc\"", "my macros.inc"},
        {"include 'a;b.inc' ; quoted", false, "'a;b.inc'", "a;b.inc"},
        {"include <dos.inc>", false, "<dos.inc>", "dos.inc"},
        {"include my macros.inc ; two words", false, "my", "my"},
        {"include my macros.inc ; two words", true, "my macros.inc", "my macros.inc"},
        {"include io.inc", true, "io.inc", "io.inc"},
        {"include \"\"", false, nullptr, ""},
        {"include \"unclosed.inc", false, nullptr, ""},
        {"include", false, nullptr, ""},
        {"include ; nothing", false, nullptr, ""},
        {"includelib io.lib", false, nullptr, ""},
        {"; include io.inc", false, nullptr, ""},
        {"\tmov ax, include", false, nullptr, ""},
        {"", false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string_view line = c.line;
        const std::optional<TIncludeName> include = FindIncludeName(line, c.wholeRest);
        ASSERT_EQ(include.has_value(), c.span != nullptr);
        if (!include) continue;
        EXPECT_EQ(line.substr(include->Start, include->Length), c.span);
        EXPECT_EQ(include->Name, c.name);
    }
}

TEST(IncludeNamesTest, NamesLeadToFilesAsTheUserMeansThem) {
    test::TemporaryFolder temporary;
    const fs::path documents = temporary.Path() / "Мои программы" / "лаба 1";
    fs::create_directories(documents / "Lib");
    fs::create_directories(temporary.Path() / "Мои программы" / "common");
    for (const fs::path& file : {documents / "longmacroname.inc", documents / "макросы.inc", documents / "with space.inc",
                                 documents / "Lib" / "IO.INC", documents / "Lib" / "inner.inc",
                                 temporary.Path() / "Мои программы" / "common" / "io.inc"}) {
        std::ofstream(file) << "; x\r\n";
    }
    const std::string folder = documents.string();
    const std::string lib = (documents / "Lib").string();
    const struct {
        std::string name;
        std::string including; // the including file's folder
        std::string expected;  // empty for none
    } cases[] = {
        {"longmacroname.inc", folder, (documents / "longmacroname.inc").string()},
        {"LONGMACRONAME.INC", folder, (documents / "longmacroname.inc").string()},
        {"макросы.inc", folder, (documents / "макросы.inc").string()},
        {"\xEC\xE0\xEA\xF0\xEE\xF1\xFB.inc", folder, (documents / "макросы.inc").string()}, // Windows-1251
        {"\xAC\xA0\xAA\xE0\xAE\xE1\xEB.inc", folder, (documents / "макросы.inc").string()}, // CP866
        {"with space.inc", folder, (documents / "with space.inc").string()},
        {"lib\\io.inc", folder, (documents / "Lib" / "IO.INC").string()},
        {"lib/io.inc", folder, (documents / "Lib" / "IO.INC").string()},
        {".\\lib\\.\\io.inc", folder, (documents / "Lib" / "IO.INC").string()},
        {"..\\common\\io.inc", folder, (temporary.Path() / "Мои программы" / "common" / "io.inc").string()},
        {"lib\\..\\with space.inc", folder, (documents / "with space.inc").string()},
        {"C:\\SRC\\LIB\\IO.INC", folder, (documents / "Lib" / "IO.INC").string()},
        {"c:/src/longmacroname.inc", folder, (documents / "longmacroname.inc").string()},
        // Beside the including file, when not beside the document.
        {"inner.inc", lib, (documents / "Lib" / "inner.inc").string()},
        {"inner.inc", folder, ""},
        {"D:\\LIB\\IO.INC", folder, ""},
        {"C:\\IO.INC", folder, ""},
        {"\\lib\\io.inc", folder, ""},
        {"lib", folder, ""}, // a folder is no file
        {"lib\\", folder, ""},
        {"missing.inc", folder, ""},
        {"", folder, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindIncludedFile(folder, c.including, c.name).value_or(""), c.expected);
    }
}

} // namespace
} // namespace korvel
