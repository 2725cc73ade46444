#include "PathParts.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(PathPartsTest, FolderAndFileNameOfAPath) {
    EXPECT_EQ(FolderOf("/a/b c/d.asm"), "/a/b c");
    EXPECT_EQ(FolderOf("/d.asm"), "/");
    EXPECT_EQ(FolderOf("d.asm"), ".");
    EXPECT_EQ(FileNameOf("/a/b c/d.asm"), "d.asm");
    EXPECT_EQ(FileNameOf("d.asm"), "d.asm");
}

} // namespace
} // namespace korvel
