#include "EditorModel.h"
#include "FileErrors.h"
#include "TemplatesManager.h"
#include "TemporaryFolder.h"
#include "WorkingDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals; // texts with NUL bytes

// Each test gets a fresh working directory holding an empty "Templates" folder.
class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_.Path() / "Templates");
        workingDirectory_ = std::make_unique<test::ScopedWorkingDirectory>(folder_.Path());
    }
    void TearDown() override { workingDirectory_.reset(); }

    static void ClearFolder() {
        fs::remove_all("Templates");
        fs::create_directory("Templates");
    }
    // Writes a file of the Templates folder.
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(fs::path("Templates") / name, std::ios::binary) << bytes;
    }
    static std::string Described(const std::string& english) { return "[Description]\r\nEnglish=" + english + "\r\n"; }

    // The list the panel would show, checked against the library it came from.
    static std::vector<std::string> ListOf(const TTemplatesManager& library) {
        std::vector<std::string> items{"stale row"};
        library.FillList(items);
        EXPECT_EQ(static_cast<size_t>(library.Count()), library.Entries().size());
        EXPECT_EQ(items.size(), library.Entries().size());
        return items;
    }
    static std::vector<std::string> Load(std::string_view language = "English") {
        TTemplatesManager library;
        library.LoadTemplates(language);
        return ListOf(library);
    }

    test::TemporaryFolder folder_;
    std::unique_ptr<test::ScopedWorkingDirectory> workingDirectory_;
};

TEST_F(TemplatesTest, PairsDescriptionFilesWithTextFiles) {
    struct Case {
        const char* title;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> folders;
        std::vector<std::string> descriptions;
    };
    const Case cases[] = {
        {"orphans on either side are ignored",
         {{"a.ini", Described("A")}, {"a.txt", "x"}, {"b.ini", Described("B")}, {"c.txt", "x"}}, {}, {"A"}},
        {"a base name may hold a dot", {{"x.y.ini", Described("XY")}, {"x.y.txt", "x"}}, {}, {"XY"}},
        {"a file named .ini pairs with .ini.txt and has no .ini.ini to describe it",
         {{".ini", Described("never read")}, {".ini.txt", "x"}}, {}, {"Error"}},
        // .ini.ini is itself a description file of base name .ini, so the pair is listed twice.
        {"a file named .ini reads its description from .ini.ini",
         {{".ini", Described("never read")}, {".ini.ini", Described("Dot")}, {".ini.txt", "x"}}, {}, {"Dot", "Dot"}},
        {"a directory named d.ini is skipped", {{"d.txt", "x"}}, {"d.ini"}, {}},
        {"a directory named e.txt is no text file", {{"e.ini", Described("E")}}, {"e.txt"}, {}},
        {"the extension matches in the letter case written", {{"U.INI", Described("U")}, {"U.txt", "x"}}, {}, {}},
        {"hidden names count", {{".h.ini", Described("H")}, {".h.txt", "x"}}, {}, {"H"}},
        {"listed by name whatever the letter case",
         {{"c.ini", Described("C")}, {"c.txt", "x"}, {"B.ini", Described("B")}, {"B.txt", "x"},
          {"a.ini", Described("A")}, {"a.txt", "x"}, {"_z.ini", Described("Z")}, {"_z.txt", "x"}},
         {},
         {"A", "B", "C", "Z"}},
        {"only text files", {{"a.txt", "x"}}, {}, {}},
        {"an empty folder", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ClearFolder();
        for (const auto& [name, bytes] : c.files) Write(name, bytes);
        for (const std::string& folder : c.folders) fs::create_directory(fs::path("Templates") / folder);
        EXPECT_EQ(Load(), c.descriptions);
    }
}

TEST_F(TemplatesTest, SymbolicLinksArePairedByTheFilesTheyLeadTo) {
    fs::create_directory("elsewhere");
    std::ofstream("elsewhere/description") << Described("Linked");
    std::ofstream("elsewhere/text") << "mov ax, 1\r\n";
    fs::create_symlink("../elsewhere/description", "Templates/l.ini");
    fs::create_symlink("../elsewhere/text", "Templates/l.txt");
    fs::create_symlink("../elsewhere", "Templates/m.ini"); // leads to a directory: skipped
    Write("m.txt", "x");
    fs::create_symlink("../elsewhere/missing", "Templates/n.ini"); // broken: reads as missing
    Write("n.txt", "x");
    fs::create_symlink("../elsewhere/missing", "Templates/o.txt"); // broken: no text file
    Write("o.ini", Described("O"));

    TTemplatesManager library;
    library.LoadTemplates("English");
    EXPECT_EQ(ListOf(library), (std::vector<std::string>{"Linked", "Error"}));
    EXPECT_EQ(library.Entries()[0].Lines, std::vector<std::string>{"mov ax, 1"});
}

TEST_F(TemplatesTest, FilesThatAreNotRegularNeitherBlockNorPair) {
    // Reading a FIFO would wait for a writer for ever.
    ASSERT_EQ(::mkfifo("Templates/f.ini", 0600), 0);
    Write("f.txt", "x");
    Write("g.ini", Described("G"));
    ASSERT_EQ(::mkfifo("Templates/g.txt", 0600), 0);
    EXPECT_EQ(Load(), std::vector<std::string>{"Error"});
}

TEST_F(TemplatesTest, NoFolderGivesAnEmptyLibrary) {
    fs::remove_all("Templates");
    EXPECT_TRUE(Load().empty());
    std::ofstream("Templates") << "a file where the folder should be";
    EXPECT_TRUE(Load().empty());
}

TEST_F(TemplatesTest, DescriptionFollowsTheLanguageThenMainThenError) {
    struct Case {
        const char* title;
        std::string ini;
        const char* language;
        std::string description;
    };
    const Case cases[] = {
        {"the language's description", "[Main]\nEnglish=Fallback\n[Description]\nEnglish=Loop\nRussian=Цикл\n", "English", "Loop"},
        {"the other language", "[Main]\nEnglish=Fallback\n[Description]\nEnglish=Loop\nRussian=Цикл\n", "Russian", "Цикл"},
        {"Main when Description lacks the key", "[Main]\nRussian=Главное\n[Description]\nEnglish=Loop\n", "Russian", "Главное"},
        {"Main when there is no Description section", "[Main]\nEnglish=Loop\n", "English", "Loop"},
        {"Error when neither has the key", "[Main]\nEnglish=A\n[Description]\nEnglish=B\n", "Russian", "Error"},
        {"an empty value stays empty", "[Description]\nEnglish=\n[Main]\nEnglish=Loop\n", "English", ""},
        {"an empty Main value stays empty", "[Main]\nEnglish=\n", "English", ""},
        {"an empty file", "", "English", "Error"},
        {"names match whatever their case, blanks trimmed", "[DESCRIPTION]\n  english  =  Spaced out  \n", "English", "Spaced out"},
        {"double quotes removed", "[Description]\nEnglish=\"  Quoted  \"\n", "English", "  Quoted  "},
        {"single quotes removed", "[Description]\nEnglish='Quoted'\n", "English", "Quoted"},
        {"quotes that do not match stay", "[Description]\nEnglish=\"Half'\n", "English", "\"Half'"},
        {"long values are cut", "[Description]\nEnglish=" + std::string(3000, 'w') + "\n", "English", std::string(2047, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ClearFolder();
        Write("t.ini", c.ini);
        Write("t.txt", "x");
        EXPECT_EQ(Load(c.language), std::vector<std::string>{c.description});
    }
}

TEST_F(TemplatesTest, TextIsTakenByteForByteAndSplitIntoLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\r\ntwo\n"s, {"one", "two"}},
        {"one\rtwo"s, {"one", "two"}},
        {"one\0two"s, {"one"}},
        {""s, {}},
        {"\tmov\tdx, offset \xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n"s, {"\tmov\tdx, offset \xCF\xF0\xE8\xE2\xE5\xF2", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        Write("t.ini", Described("T"));
        Write("t.txt", c.text);
        TTemplatesManager library;
        library.LoadTemplates("English");
        ASSERT_EQ(library.Count(), 1);
        EXPECT_EQ(library.Entries()[0].Lines, c.lines);
    }
}

TEST_F(TemplatesTest, LoadingAgainStartsFromAnEmptyLibrary) {
    Write("a.ini", "[Description]\nEnglish=Loop\nRussian=Цикл\n");
    Write("a.txt", "x");
    TTemplatesManager library;
    library.LoadTemplates("English");
    Write("b.ini", Described("B"));
    Write("b.txt", "y");
    library.LoadTemplates("Russian");
    EXPECT_EQ(ListOf(library), (std::vector<std::string>{"Цикл", "Error"}));
}

TEST_F(TemplatesTest, AppendedTemplateFollowsTheDocumentAndIsNoUndoStep) {
    Write("loop.ini", Described("Loop"));
    Write("loop.txt", "\tmov\tcx, 10\r\nnext:\r\n\tloop\tnext\r\n");
    TTemplatesManager library;
    library.LoadTemplates("English");
    ASSERT_EQ(library.Count(), 1);

    std::string tenLines;
    for (int i = 1; i <= 10; ++i) tenLines += "line" + std::to_string(i) + (i < 10 ? "\n" : "");
    const std::string appended = "\tmov\tcx, 10\nnext:\n\tloop\tnext\n";
    struct Case {
        const char* situation;
        std::string document;
        std::string after; // the text after appending and undoing the one typed character
    };
    const Case cases[] = {
        {"last line without a break", tenLines, tenLines + "\n" + appended},
        {"last line ended by a break", tenLines + "\n", tenLines + "\n" + appended},
        // The typed character made the one line non-empty, so the template followed a line break;
        // undoing it takes back only the character: no empty line is left before the template.
        {"empty document: the breaks of a new text", "", "\tmov\tcx, 10\r\nnext:\r\n\tloop\tnext\r\n"},
        {"CR LF document", "a\r\nb", "a\r\nb\r\n\tmov\tcx, 10\r\nnext:\r\n\tloop\tnext\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        TEditorModel editor;
        editor.Lines().LoadFromBytes(c.document);
        editor.SetCaret({0, 0}, false);
        editor.TypeText(U"x");
        const int linesBefore = editor.Lines().Count() - (editor.Lines().Line(editor.Lines().Count() - 1).empty() ? 1 : 0);
        ASSERT_EQ(editor.UndoCount(), 1);

        library.AppendTemplate(0, editor.Lines());
        EXPECT_EQ(editor.UndoCount(), 1);
        EXPECT_EQ(editor.RedoCount(), 0);
        EXPECT_EQ(editor.Lines()[linesBefore], "\tmov\tcx, 10");
        EXPECT_EQ(editor.Lines()[linesBefore + 2], "\tloop\tnext");
        editor.Undo();
        EXPECT_EQ(editor.Lines().Text(), c.after);
        editor.Undo(); // nothing left to undo: the template stays
        EXPECT_EQ(editor.Lines().Text(), c.after);
    }
}

// "; Вывод строки на экран" (print a string on the screen) as each encoding writes it.
TEST_F(TemplatesTest, ATemplateGoesInInTheDocumentsEncodingOrNotAtAll) {
    const std::string cp866 = "; \x82\xEB\xA2\xAE\xA4 \xE1\xE2\xE0\xAE\xAA\xA8 \xAD\xA0 \xED\xAA\xE0\xA0\xAD";
    const std::string windows1251 = "; \xC2\xFB\xE2\xEE\xE4 \xF1\xF2\xF0\xEE\xEA\xE8 \xED\xE0 \xFD\xEA\xF0\xE0\xED";
    const std::string koi8r = "; \xF7\xD9\xD7\xCF\xC4 \xD3\xD4\xD2\xCF\xCB\xC9 \xCE\xC1 \xDC\xCB\xD2\xC1\xCE";
    const std::string utf8 = "; \xD0\x92\xD1\x8B\xD0\xB2\xD0\xBE\xD0\xB4 \xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB8 "
                             "\xD0\xBD\xD0\xB0 \xD1\x8D\xD0\xBA\xD1\x80\xD0\xB0\xD0\xBD";
    struct Case {
        const char* Name;
        std::string Template;
        TTextEncoding Detected;
        TTextEncoding Document;
        std::optional<std::string> Appended;  // nullopt: refused
    };
    const Case cases[] = {
        {"CP866 into UTF-8", cp866, TTextEncoding::Cp866, TTextEncoding::Utf8, utf8},
        {"CP866 into KOI8-R", cp866, TTextEncoding::Cp866, TTextEncoding::Koi8R, koi8r},
        {"Windows-1251 into CP866", windows1251, TTextEncoding::Windows1251, TTextEncoding::Cp866, cp866},
        {"UTF-8 into Windows-1251", utf8, TTextEncoding::Utf8, TTextEncoding::Windows1251, windows1251},
        {"the same encoding, byte for byte", cp866, TTextEncoding::Cp866, TTextEncoding::Cp866, cp866},
        {"ASCII into any", "\tmov\tah, 9", TTextEncoding::Utf8, TTextEncoding::Cp866, "\tmov\tah, 9"},
        {"a sign KOI8-R lacks", utf8 + " \xE2\x82\xAC", TTextEncoding::Utf8, TTextEncoding::Koi8R, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Write("t.ini", Described("T"));
        Write("t.txt", c.Template + "\r\n\tret\r\n");
        TTemplatesManager library;
        library.LoadTemplates("English");
        ASSERT_EQ(library.Count(), 1);
        EXPECT_EQ(library.Entries()[0].Encoding, c.Detected);

        TTextLines lines;
        lines.LoadFromBytes("doc\r\n");
        lines.SetEncoding(c.Document);
        if (c.Appended) {
            library.AppendTemplate(0, lines);
            EXPECT_EQ(lines.Text(), "doc\r\n" + *c.Appended + "\r\n\tret\r\n");
        } else {
            EXPECT_THROW(library.AppendTemplate(0, lines), TUnencodableCharacterError);
            EXPECT_EQ(lines.Text(), "doc\r\n");
        }
    }
}

TEST_F(TemplatesTest, AppendingAnIndexOutsideTheLibraryAppendsNothing) {
    Write("a.ini", Described("A"));
    Write("a.txt", "x");
    TTemplatesManager library;
    library.LoadTemplates("English");
    TTextLines lines;
    lines.LoadFromBytes("doc");
    for (const int index : {-1, 1, 1000}) library.AppendTemplate(index, lines);
    EXPECT_EQ(lines.Text(), "doc");
    library.AppendTemplate(0, lines);
    EXPECT_EQ(lines.Text(), "doc\r\nx\r\n");
}

// a.txt and c.txt read well, b.txt exists but fails to read.
class UnreadableTextTest : public TemplatesTest {
protected:
    void SetUp() override {
        TemplatesTest::SetUp();
        Write("a.ini", Described("A"));
        Write("a.txt", "first");
        Write("b.ini", Described("B"));
        Write("c.ini", Described("C"));
        Write("c.txt", "third");
    }
    // The load stops at b.txt with the file-open error and keeps the template read before it.
    void ExpectTheLoadToStopAtB() {
        TTemplatesManager library;
        try {
            library.LoadTemplates("English");
            FAIL() << "no error";
        } catch (const FileOpenError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"./Templates/b.txt\". ", 0), 0u) << error.what();
        }
        EXPECT_EQ(ListOf(library), std::vector<std::string>{"A"});
        ASSERT_EQ(library.Count(), 1);
        EXPECT_EQ(library.Entries()[0].Lines, std::vector<std::string>{"first"});
    }
};

TEST_F(UnreadableTextTest, TextWithoutReadPermissionStopsTheLoad) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file whatever its permissions";
    Write("b.txt", "second");
    ASSERT_EQ(::chmod("Templates/b.txt", 0), 0);
    ExpectTheLoadToStopAtB();
}

TEST_F(UnreadableTextTest, TextThatFailsWhileReadingStopsTheLoad) {
    // This process's memory file opens as a regular file, but reading its first page, which is
    // never mapped, fails: a read error that even root gets.
    struct stat info {};
    if (::stat("/proc/self/mem", &info) != 0 || !S_ISREG(info.st_mode)) GTEST_SKIP() << "no /proc/self/mem";
    fs::create_symlink("/proc/self/mem", "Templates/b.txt");
    ExpectTheLoadToStopAtB();
}

TEST(ExtractNamePartTest, TakesTheNameAfterTheLastBackslash) {
    struct Case {
        const char* fileName;
        bool keepExtension;
        const char* result;
    };
    const Case cases[] = {
        {"a.b.c", false, "a.b"},
        {"a.b.c", true, "a.b.c"},
        {"a.ini", false, "a"},
        {".ini", false, ".ini"},
        {".ini", true, ".ini"},
        {"..ini", false, "."},
        {"a.", false, "a"},
        {"noext", false, "noext"},
        {"dir\\x.asm", false, "x"},
        {"dir\\x.asm", true, "x.asm"},
        {"c:\\dir.d\\x", false, "x"},
        {"dir\\.ini", false, ".ini"},
        {"dir/x.asm", false, "dir/x"}, // only backslashes separate folders
        {"x\\", false, ""},
        {"x\\", true, ""},
        {"", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + (c.keepExtension ? " keeping the extension" : ""));
        EXPECT_EQ(TTemplatesManager::ExtractNamePart(c.fileName, c.keepExtension), c.result);
    }
}

} // namespace
} // namespace korvel
