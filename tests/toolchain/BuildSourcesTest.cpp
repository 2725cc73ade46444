// The files a build hands to the tools: the document and what it includes, their copies naming
// the short names, the user's files untouched, cycles and deep chains followed without recursion.
#include "BuildSources.h"
#include "FileIO.h"
#include "LineSplitting.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace korvel {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(BuildSourcesTest, CopiesNameTheShortNamesAndKeepEveryLineWhereItWas) {
    test::TemporaryFolder temporary;
    const fs::path folder = temporary.Path() / "лабы";
    fs::create_directories(folder / "lib");
    const std::string document = (folder / "Программа.asm").string();
    // Windows-1251: the Cyrillic include name in the source's own code page.
    const std::string source = "\t.model small\r\n"
                               "\tinclude longmacroname.inc ; macros\r\n"
                               "\tinclude \"\xEC\xE0\xEA\xF0\xEE\xF1\xFB.inc\"\n"
                               "; include longmacroname.inc (a comment)\r\n"
                               "\tinclude missing.inc\r\n"
                               "\tINCLUDE lib\\io.inc\r"
                               "\tend";
    Write(document, source);
    Write(folder / "longmacroname.inc", "; long\r\n");
    Write(folder / "макросы.inc", "\tinclude longmacroname.inc\r\n");
    Write(folder / "lib" / "io.inc", "\tinclude \"..\\Программа.asm\"\r\n"); // back to the document

    TShortNameTable names({"PROGRAM.ASM"});
    const TBuildSources sources = GatherBuildSources(document, "PROGRAM.ASM", names);
    ASSERT_EQ(sources.Files.size(), 4u);
    EXPECT_EQ(sources.Files[0].Path, document);
    EXPECT_EQ(sources.Files[0].ShortName, "PROGRAM.ASM");
    EXPECT_EQ(sources.Files[0].Bytes, "\t.model small\r\n"
                                      "\tinclude LONGMA~1.INC ; macros\r\n"
                                      "\tinclude INC~1.INC\n"
                                      "; include longmacroname.inc (a comment)\r\n"
                                      "\tinclude missing.inc\r\n"
                                      "\tINCLUDE IO.INC\r"
                                      "\tend");
    EXPECT_EQ(CountLineBreaks(sources.Files[0].Bytes), CountLineBreaks(source));
    std::map<std::string, std::pair<std::string, std::string>> byPath;
    for (const TSourceFile& file : sources.Files) byPath[file.Path] = {file.ShortName, file.Bytes};
    EXPECT_EQ(byPath[(folder / "longmacroname.inc").string()], (std::pair<std::string, std::string>{"LONGMA~1.INC", "; long\r\n"}));
    EXPECT_EQ(byPath[(folder / "макросы.inc").string()],
              (std::pair<std::string, std::string>{"INC~1.INC", "\tinclude LONGMA~1.INC\r\n"}));
    // The path as the user reads it; the cycle back to the document takes the document's name.
    const auto io = byPath.find((folder / "lib" / "io.inc").string());
    ASSERT_NE(io, byPath.end());
    EXPECT_EQ(io->second, (std::pair<std::string, std::string>{"IO.INC", "\tinclude PROGRAM.ASM\r\n"}));
    EXPECT_EQ(ReadFileBytes(document), source);
    EXPECT_EQ(sources.Paths().front(), document);
}

TEST(BuildSourcesTest, AChainDeeperThanTheLimitIsLeftToTheAssemblerAndACycleEnds) {
    test::TemporaryFolder temporary;
    const int chain = TBuildSources::MaximumDepth + 3;
    for (int i = 1; i <= chain; ++i) {
        Write(temporary.Path() / ("level" + std::to_string(i) + ".inc"),
              "\tinclude level" + std::to_string(i + 1) + ".inc\r\n");
    }
    Write(temporary.Path() / ("level" + std::to_string(chain + 1) + ".inc"), "\tinclude level1.inc\r\n");
    const std::string document = temporary.PathOf("deep.asm");
    Write(document, "\tinclude level1.inc\r\n\tinclude a.inc\r\n");
    Write(temporary.Path() / "a.inc", "\tinclude b.inc\r\n");
    Write(temporary.Path() / "b.inc", "\tinclude a.inc\r\n");

    TShortNameTable names({});
    const TBuildSources sources = GatherBuildSources(document, "DEEP.ASM", names);
    // The document, the levels it may reach, a.inc and b.inc.
    ASSERT_EQ(sources.Files.size(), static_cast<size_t>(1 + TBuildSources::MaximumDepth + 2));
    for (const TSourceFile& file : sources.Files) {
        const std::string name = fs::path(file.Path).filename().string();
        if (name == "level" + std::to_string(TBuildSources::MaximumDepth) + ".inc") {
            // The deepest level read names the next as written.
            EXPECT_EQ(file.Bytes, "\tinclude level" + std::to_string(TBuildSources::MaximumDepth + 1) + ".inc\r\n");
        }
        if (name == "b.inc") {
            EXPECT_EQ(file.Bytes, "\tinclude A.INC\r\n");
        }
    }
}

TEST(BuildSourcesTest, ADocumentThatCannotBeReadIsAnError) {
    test::TemporaryFolder temporary;
    TShortNameTable names({});
    EXPECT_THROW(GatherBuildSources(temporary.PathOf("gone.asm"), "GONE.ASM", names), std::runtime_error);
}

} // namespace
} // namespace korvel
