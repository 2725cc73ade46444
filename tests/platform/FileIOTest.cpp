#include "FileErrors.h"
#include "FileIO.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

class FileIOTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

    test::TemporaryFolder folder_;
    const fs::path& dir_ = folder_.Path();
};

TEST_F(FileIOTest, WritesAndReadsBackEveryByte) {
    std::string bytes;
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    WriteFileAtomically(PathOf("a.asm"), bytes);
    EXPECT_EQ(ReadFileBytes(PathOf("a.asm")), bytes);
    EXPECT_TRUE(FileExists(PathOf("a.asm")));
    EXPECT_FALSE(FileExists(dir_.string()));
}

TEST_F(FileIOTest, MissingFileGivesTheOpenMessage) {
    try {
        ReadFileBytes(PathOf("none.asm"));
        FAIL() << "no error";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + PathOf("none.asm") + "\". No such file or directory.");
    }
}

TEST_F(FileIOTest, FifosAndDevicesAreRefusedInsteadOfBlocking) {
    ASSERT_EQ(::mkfifo(PathOf("pipe.asm").c_str(), 0600), 0);
    EXPECT_THROW(ReadFileBytes(PathOf("pipe.asm")), FileOpenError);
    EXPECT_THROW(ReadFileBytes("/dev/zero"), FileOpenError);
    EXPECT_THROW(ReadFileBytes(dir_.string()), FileOpenError);
}

TEST_F(FileIOTest, AFailedWriteLeavesTheOldFileAndNoLeftovers) {
    const std::string path = PathOf("keep.asm");
    WriteFileAtomically(path, "old contents");
    EXPECT_THROW(WriteFileAtomically(dir_.string(), "x"), FileCreateError); // a folder
    EXPECT_THROW(WriteFileAtomically(PathOf("no/such/dir/f.asm"), "x"), FileCreateError);
    EXPECT_THROW(WriteFileAtomically("", "x"), FileCreateError);
    EXPECT_EQ(ReadFileBytes(path), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIOTest, ReplacingKeepsPermissionsAndSymbolicLinks) {
    const std::string target = PathOf("real.asm");
    WriteFileAtomically(target, "one");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, PathOf("link.asm"));
    WriteFileAtomically(PathOf("link.asm"), "two");
    EXPECT_TRUE(fs::is_symlink(PathOf("link.asm")));
    EXPECT_EQ(ReadFileBytes(target), "two");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace
} // namespace korvel
