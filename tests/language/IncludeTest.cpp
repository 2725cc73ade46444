// INCLUDE files found as the build finds them (beside the document, DOS names, letter case
// ignored), cycles and missing or unreadable files reported at their directive, files read
// again when they change on disk, and open documents standing for their files.
#include "LanguageFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvel {
namespace {

using test::TSourceFolder;

std::vector<std::string> FileNames(const TProgram& program) {
    std::vector<std::string> names;
    for (const auto& file : program.Files()) names.push_back(std::filesystem::path(file->Path).filename().string());
    return names;
}

std::string Problems(const TProgram& program) {
    static const char* const Kinds[] = {"missing", "unreadable", "cycle"};
    std::string out;
    for (const TIncludeProblem& problem : program.IncludeProblems()) {
        out += std::string(Kinds[static_cast<int>(problem.Kind)]) + " " + problem.Name + " in " +
               std::filesystem::path(program.Files()[static_cast<size_t>(problem.Place.File)]->Path).filename().string() +
               ":" + std::to_string(problem.Place.Line) + " ";
    }
    return out;
}

TEST(IncludeTest, FilesAreFoundAsTheBuildFindsThem) {
    TSourceFolder folder;
    folder.Write("main.asm", "\tinclude io.inc\n\tinclude lib\\util.inc\n\tinclude 'C:\\SRC\\DEFS.INC'\n\tcall print\n\tmov ax, LIMIT\n\tcall trim\n");
    folder.Write("IO.INC", "print proc\nprint endp\n");
    folder.Write("Lib/Util.Inc", "trim proc\ntrim endp\n");
    folder.Write("defs.inc", "LIMIT equ 10\n");
    const TProgram program = folder.Assemble("main.asm");
    EXPECT_EQ(FileNames(program), (std::vector<std::string>{"main.asm", "IO.INC", "Util.Inc", "defs.inc"}));
    EXPECT_EQ(Problems(program), "");
    EXPECT_TRUE(program.UnresolvedUses(0).empty());
    const std::vector<TSymbol> print = program.DefinitionsOf("print", 0, 3);
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(print[0].Place.File, 1);
    EXPECT_EQ(program.FileOf(folder.PathOf("Lib/Util.Inc")), 2);
}

// The assembler reads an INCLUDE file in the place of its directive: LOCALS above it holds there.
TEST(IncludeTest, TheIncludedFileStartsInTheStateOfItsDirective) {
    TSourceFolder folder;
    folder.Write("main.asm", "\tlocals\n\tinclude procs.inc\n\tnolocals\n\tinclude more.inc\n");
    folder.Write("procs.inc", "a proc\n@@x: jmp @@x\na endp\nb proc\n@@x: jmp @@x\nb endp\n");
    folder.Write("more.inc", "c proc\n@@y: nop\nc endp\nd proc\n jmp @@y\nd endp\n");
    const TProgram program = folder.Assemble("main.asm");
    const std::vector<TSymbol> local = program.DefinitionsAt(1, 4, 10);  // b's jmp @@x
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].Kind, TSymbolKind::LocalLabel);
    EXPECT_EQ(local[0].Place.Line, 4);
    const std::vector<TSymbol> global = program.DefinitionsAt(2, 4, 6);  // d's jmp @@y: NOLOCALS above
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0].Kind, TSymbolKind::Label);
}

TEST(IncludeTest, ProblemsAreReportedAtTheirDirective) {
    TSourceFolder folder;
    folder.Write("main.asm", "\tinclude a.inc\n\tinclude nosuch.inc\n\tinclude main.asm\n\tinclude c.inc\n\tinclude shut.inc\n");
    folder.Write("a.inc", "\tinclude b.inc\na_name db 1\n");
    folder.Write("b.inc", "\tinclude a.inc\n\tinclude c.inc\n");
    folder.Write("c.inc", "c_name db 1\n");
    const std::string shut = folder.Write("shut.inc", "x db 1\n");
    ::chmod(shut.c_str(), 0);
    const bool canReadAnything = ::geteuid() == 0;  // permissions do not stop the superuser
    const TProgram program = folder.Assemble("main.asm");
    // Depth first as the assembler reads; a file already read is not read twice (c.inc).
    const std::vector<std::string> files = FileNames(program);
    EXPECT_EQ(std::vector<std::string>(files.begin(), files.begin() + 4),
              (std::vector<std::string>{"main.asm", "a.inc", "b.inc", "c.inc"}));
    EXPECT_EQ(Problems(program), std::string("cycle a.inc in b.inc:0 missing nosuch.inc in main.asm:1 cycle main.asm in main.asm:2 ") +
                                     (canReadAnything ? "" : "unreadable shut.inc in main.asm:4 "));
    EXPECT_EQ(program.DefinitionsOf("a_name", 0, 0).size(), 1u);
}

TEST(IncludeTest, ChangedFilesAreReadAgainOnRefresh) {
    TSourceFolder folder;
    folder.Write("main.asm", "\tinclude io.inc\n\tcall print\n");
    const std::string io = folder.Write("io.inc", "print proc\nprint endp\n");
    EXPECT_EQ(folder.Assemble("main.asm").DefinitionsOf("print", 0, 1).size(), 1u);
    EXPECT_TRUE(folder.Includes().Refresh().empty());

    folder.Write("io.inc", "show proc\nshow endp\n");
    // A file rewritten within the clock's step keeps its time; its size tells it apart here.
    EXPECT_EQ(folder.Includes().Refresh(), std::vector<std::string>{io});
    const TProgram changed = folder.Assemble("main.asm");
    EXPECT_TRUE(changed.DefinitionsOf("print", 0, 1).empty());
    EXPECT_EQ(changed.DefinitionsOf("show", 0, 1).size(), 1u);

    std::filesystem::remove(io);
    EXPECT_EQ(folder.Includes().Refresh(), std::vector<std::string>{io});
    EXPECT_EQ(Problems(folder.Assemble("main.asm")), "missing io.inc in main.asm:0 ");
    EXPECT_EQ(folder.Includes().CachedFileCount(), 1u);  // main.asm
}

TEST(IncludeTest, AnOpenDocumentStandsForItsFile) {
    TSourceFolder folder;
    folder.Write("main.asm", "\tinclude io.inc\n\tcall print\n");
    const std::string io = folder.Write("io.inc", "print proc\nprint endp\n");
    folder.Includes().SetOpenDocument(test::MakeFile(io, "typed_in proc\ntyped_in endp\n"));
    const TProgram edited = folder.Assemble("main.asm");
    EXPECT_TRUE(edited.DefinitionsOf("print", 0, 1).empty());
    EXPECT_EQ(edited.DefinitionsOf("typed_in", 0, 1).size(), 1u);
    folder.Includes().CloseDocument(io);
    EXPECT_EQ(folder.Assemble("main.asm").DefinitionsOf("print", 0, 1).size(), 1u);
}

} // namespace
} // namespace korvel
