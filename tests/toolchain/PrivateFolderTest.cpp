// Private folders of builds and runs: locked while their Korvel runs, and removed at a start only
// when no running Korvel holds them. Other Korvels are played by child processes: one that goes on
// running, one that ends without removing its folder, as a killed one does.
#include "PrivateFolder.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Another Korvel with a private folder of its own; it ends without removing the folder, at once
// or when told to.
class TOtherKorvel {
public:
    explicit TOtherKorvel(bool keepRunning) {
        int path[2];
        int end[2];
        if (::pipe(path) != 0 || ::pipe(end) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(path[0]);
            ::close(end[1]);
            // _exit ends the process as a kill does: the folder is never removed.
            const TPrivateFolder folder;
            const std::string& made = folder.Path();
            if (::write(path[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) ::_exit(2);
            ::close(path[1]);
            char ignored = 0;
            if (keepRunning) (void)!::read(end[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(path[1]);
        ::close(end[0]);
        end_ = end[1];
        char chunk[256];
        ssize_t got = 0;
        while ((got = ::read(path[0], chunk, sizeof chunk)) > 0) folder_.append(chunk, static_cast<size_t>(got));
        ::close(path[0]);
        if (!keepRunning) End();
    }
    ~TOtherKorvel() { End(); }

    const std::string& Folder() const { return folder_; }
    void End() {
        if (pid_ <= 0) return;
        ::close(end_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int end_ = -1;
    std::string folder_;
};

TEST(PrivateFolderTest, AStartRemovesOnlyTheFoldersNoRunningKorvelHolds) {
    test::TemporaryFolder temporary;
    const test::ScopedEnvironment base("TMPDIR", temporary.Path().string());
    const TPrivateFolder mine;
    TOtherKorvel running(true);
    TOtherKorvel killed(false);
    ASSERT_EQ(fs::path(running.Folder()).parent_path(), temporary.Path());
    ASSERT_TRUE(fs::is_directory(killed.Folder()));
    fs::create_directory(temporary.Path() / "korvel-test-other"); // not a private folder
    fs::create_directory_symlink(temporary.Path() / "korvel-test-other", temporary.Path() / "korvel-build-link");
    // A folder being made: left alone for a while, since its maker may be about to lock it.
    fs::create_directory(temporary.Path() / ".korvel-new-fresh1");
    fs::create_directory(temporary.Path() / ".korvel-new-stale1");
    fs::last_write_time(temporary.Path() / ".korvel-new-stale1", fs::file_time_type::clock::now() - std::chrono::hours(1));

    RemoveAbandonedPrivateFolders();
    EXPECT_TRUE(fs::is_directory(mine.Path()));
    EXPECT_TRUE(fs::is_directory(running.Folder()));
    EXPECT_FALSE(fs::exists(killed.Folder()));
    EXPECT_TRUE(fs::is_directory(temporary.Path() / "korvel-test-other"));
    EXPECT_TRUE(fs::is_symlink(temporary.Path() / "korvel-build-link"));
    EXPECT_TRUE(fs::is_directory(temporary.Path() / ".korvel-new-fresh1"));
    EXPECT_FALSE(fs::exists(temporary.Path() / ".korvel-new-stale1"));

    // Once the other Korvel has ended, its folder is a leftover too.
    running.End();
    RemoveAbandonedPrivateFolders();
    EXPECT_FALSE(fs::exists(running.Folder()));
    EXPECT_TRUE(fs::is_directory(mine.Path()));
}

TEST(PrivateFolderTest, AFolderGoesWithItsOwnerAndLeavesWhatItLinksTo) {
    test::TemporaryFolder temporary;
    const test::ScopedEnvironment base("TMPDIR", temporary.PathOf("plain"));
    fs::create_directory(temporary.Path() / "plain");
    fs::create_directory(temporary.Path() / "user's folder");
    std::string path;
    {
        const TPrivateFolder folder;
        path = folder.Path();
        EXPECT_EQ(fs::path(path).filename().string().rfind("korvel-build-", 0), 0u);
        folder.Link("SRC", temporary.PathOf("user's folder"));
        folder.Write("A.ASM", "x");
        folder.MakeFolder("HOME");
        EXPECT_EQ(folder.Read("A.ASM"), "x");
        EXPECT_THROW(folder.MakeFolder("HOME"), std::runtime_error);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_directory(temporary.Path() / "user's folder"));
}

} // namespace
} // namespace korvel
