// The products beside the document, and the rule that none of them is a file the build reads:
// documents named like products, links of every kind, included files, folders in the way.
#include "BuildProducts.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using TReason = TProductRefusal::TReason;

TEST(BuildProductsTest, ProductsTakeTheDocumentsName) {
    const TBuildProducts exe = BuildProductsOf("/w/lab 1.v2.asm", TProgramKind::Exe);
    EXPECT_EQ(exe.Object, "/w/lab 1.v2.obj");
    EXPECT_EQ(exe.Program, "/w/lab 1.v2.exe");
    EXPECT_EQ(exe.OldProducts, (std::vector<std::string>{"/w/lab 1.v2.obj", "/w/lab 1.v2.com", "/w/lab 1.v2.exe"}));
    EXPECT_EQ(BuildProductsOf("/w/PROG.ASM", TProgramKind::Com).Program, "/w/PROG.COM");
    EXPECT_TRUE(exe.Listing.empty());
    const TBuildProducts debug = BuildProductsOf("/w/PROG.ASM", TProgramKind::Com, true);
    EXPECT_EQ(debug.Listing, "/w/PROG.LST");
    EXPECT_EQ(debug.Map, "/w/PROG.MAP");
    EXPECT_EQ(debug.OldProducts.back(), "/w/PROG.MAP");
}

TEST(BuildProductsTest, AListingOrMapThatIsTheDocumentIsRefused) {
    test::TemporaryFolder temporary;
    const std::string document = temporary.PathOf("notes.lst");
    std::ofstream(document) << "\t.model small\r\n";
    const std::string source = temporary.PathOf("notes.asm");
    fs::create_symlink(document, source);  // the document opened through a link named .asm
    EXPECT_NO_THROW(CheckProducts(BuildProductsOf(source, TProgramKind::Exe), {source}));
    try {
        CheckProducts(BuildProductsOf(source, TProgramKind::Exe, true), {source});
        ADD_FAILURE() << "the listing would overwrite the document";
    } catch (const TProductRefusal& refusal) {
        EXPECT_EQ(refusal.Reason(), TReason::IsTheDocument);
        EXPECT_EQ(refusal.Product(), temporary.PathOf("notes.lst"));
    }
}

TEST(BuildProductsTest, NoProductIsAFileTheBuildReads) {
    struct Case {
        const char* name;
        const char* document;
        TProgramKind kind;
        // What stands where a product goes: "hard NAME", "symbolic NAME" (to the document),
        // "include NAME" (a link to the included file), "folder NAME", "dangling NAME".
        std::vector<std::string> setup;
        std::optional<TReason> refusal;
        const char* product; // the product refused
    };
    const Case cases[] = {
        {"an ordinary document", "prog.asm", TProgramKind::Exe, {}, std::nullopt, ""},
        {"old products are replaced", "prog.asm", TProgramKind::Exe, {"file prog.obj", "file prog.exe"}, std::nullopt,
         ""},
        {"the document is the object", "prog.obj", TProgramKind::Exe, {}, TReason::IsTheDocument, "prog.obj"},
        {"the document is the object in other letters", "Prog.OBJ", TProgramKind::Exe, {}, TReason::IsTheDocument,
         "Prog.OBJ"},
        {"the document is the .COM", "notes.com", TProgramKind::Com, {}, TReason::IsTheDocument, "notes.com"},
        {"a .COM document of an .EXE program", "notes.com", TProgramKind::Exe, {}, std::nullopt, ""},
        {"a hard link to the document", "prog.asm", TProgramKind::Exe, {"hard prog.obj"}, TReason::IsTheDocument,
         "prog.obj"},
        {"a symbolic link to the document", "prog.asm", TProgramKind::Com, {"symbolic prog.com"},
         TReason::IsTheDocument, "prog.com"},
        {"an included file", "prog.asm", TProgramKind::Exe, {"include prog.exe"}, TReason::IsAnIncludedFile,
         "prog.exe"},
        {"a folder", "prog.asm", TProgramKind::Exe, {"folder prog.exe"}, TReason::NotAFile, "prog.exe"},
        {"a link to nowhere", "prog.asm", TProgramKind::Exe, {"dangling prog.obj"}, TReason::NotAFile, "prog.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder temporary;
        const std::string document = temporary.PathOf(c.document);
        const std::string included = temporary.PathOf("io.inc");
        std::ofstream(document) << "source";
        std::ofstream(included) << "include";
        for (const std::string& step : c.setup) {
            const size_t blank = step.find(' ');
            const std::string what = step.substr(0, blank);
            const std::string path = temporary.PathOf(step.substr(blank + 1));
            if (what == "file") std::ofstream(path) << "old";
            if (what == "hard") {
                ASSERT_EQ(::link(document.c_str(), path.c_str()), 0);
            }
            if (what == "symbolic") fs::create_symlink(document, path);
            if (what == "include") fs::create_symlink(included, path);
            if (what == "folder") fs::create_directory(path);
            if (what == "dangling") fs::create_symlink(temporary.PathOf("gone/x"), path);
        }
        const TBuildProducts products = BuildProductsOf(document, c.kind);
        try {
            CheckProducts(products, {document, included});
            EXPECT_FALSE(c.refusal.has_value()) << "not refused";
        } catch (const TProductRefusal& refusal) {
            ASSERT_TRUE(c.refusal.has_value()) << refusal.what();
            EXPECT_EQ(refusal.Reason(), *c.refusal);
            EXPECT_EQ(refusal.Product(), temporary.PathOf(c.product));
            EXPECT_NE(std::string(refusal.what()).find(c.product), std::string::npos);
        }
    }
}

TEST(BuildProductsTest, MakeRemovesTheOldProductsButNeverAFileTheBuildReads) {
    test::TemporaryFolder temporary;
    const std::string document = temporary.PathOf("notes.com");
    std::ofstream(document) << "source";
    for (const char* name : {"notes.OBJ", "notes.exe", "other.exe"}) std::ofstream(temporary.Path() / name) << "old";
    const TBuildProducts products = BuildProductsOf(document, TProgramKind::Exe);
    RemoveOldProducts(products, {document});
    EXPECT_FALSE(fs::exists(temporary.Path() / "notes.OBJ"));
    EXPECT_FALSE(fs::exists(temporary.Path() / "notes.exe"));
    EXPECT_TRUE(fs::exists(temporary.Path() / "other.exe"));
    EXPECT_TRUE(fs::exists(document));

    // A folder named like a product is no product.
    fs::create_directory(temporary.Path() / "notes.exe");
    RemoveOldProducts(products, {document});
    EXPECT_TRUE(fs::is_directory(temporary.Path() / "notes.exe"));
}

} // namespace
} // namespace korvel
