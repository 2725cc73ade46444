#include "DirectoryListing.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

class DirectoryListingTest : public ::testing::Test {
protected:
    void Touch(const std::string& name) const { std::ofstream(dir_ / name) << "x"; }

    test::TemporaryFolder folder_;
    const fs::path& dir_ = folder_.Path();
};

TEST_F(DirectoryListingTest, ListsMatchingEntriesOfEveryKindSortedWithoutRegardToCase) {
    for (const char* name : {"b.ini", "a.ini", "A.ini", "_u.ini", "Z.ini", ".ini", ".hidden.ini",
                             "x.INI", "ini", "x.ini.bak", "n.txt"})
        Touch(name);
    fs::create_directory(dir_ / "d.ini");
    fs::create_directory_symlink(dir_ / "d.ini", dir_ / "l.ini");
    fs::create_symlink(dir_ / "missing", dir_ / "broken.ini");
    ASSERT_EQ(::mkfifo((dir_ / "f.ini").c_str(), 0600), 0);

    struct Expected {
        const char* name;
        bool isDirectory;
    };
    // Upper-cased, "_" (0x5F) sorts after "Z"; equal names up to case fall back to byte order.
    const Expected expected[] = {{".hidden.ini", false}, {".ini", false}, {"A.ini", false}, {"a.ini", false},
                                 {"b.ini", false},       {"broken.ini", false}, {"d.ini", true},
                                 {"f.ini", false},       {"l.ini", true},  {"Z.ini", false}, {"_u.ini", false}};
    const std::vector<TDirectoryEntry> entries = ListDirectory(dir_.string() + "/", "*.ini");
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].Name, expected[i].name);
        EXPECT_EQ(entries[i].IsDirectory, expected[i].isDirectory);
    }
}

TEST_F(DirectoryListingTest, AFolderThatCannotBeScannedGivesNothing) {
    Touch("plain.ini");
    EXPECT_TRUE(ListDirectory((dir_ / "none").string(), "*").empty());
    EXPECT_TRUE(ListDirectory((dir_ / "plain.ini").string(), "*").empty()); // a file, not a folder
    EXPECT_TRUE(ListDirectory(dir_.string(), "*.txt").empty());              // nothing matches
    if (::geteuid() != 0) {
        ::chmod(dir_.c_str(), 0);
        EXPECT_TRUE(ListDirectory(dir_.string(), "*").empty());
    }
}

} // namespace
} // namespace korvel
