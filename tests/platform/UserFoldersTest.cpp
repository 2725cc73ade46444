#include "UserFolders.h"
#include "FileErrors.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace korvel {
namespace {

using test::ScopedEnvironment;

TEST(UserFoldersTest, FollowTheXdgVariablesAndFallBackUnderHome) {
    ScopedEnvironment home("HOME", "/home/ann");
    struct Case {
        std::optional<std::string> config, state;
        const char* expectedConfig;
        const char* expectedState;
    };
    const Case cases[] = {
        {"/x/conf", "/x/state/", "/x/conf/korvel", "/x/state/korvel"},
        {std::nullopt, std::nullopt, "/home/ann/.config/korvel", "/home/ann/.local/state/korvel"},
        {"", "", "/home/ann/.config/korvel", "/home/ann/.local/state/korvel"},
        {"relative/conf", "relative", "/home/ann/.config/korvel", "/home/ann/.local/state/korvel"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment config("XDG_CONFIG_HOME", c.config);
        ScopedEnvironment state("XDG_STATE_HOME", c.state);
        EXPECT_EQ(UserConfigFolder(), c.expectedConfig);
        EXPECT_EQ(UserStateFolder(), c.expectedState);
    }
}

TEST(UserFoldersTest, EnsureMakesPrivateFoldersAndReportsWhatCannotBeMade) {
    test::TemporaryFolder folder;
    ScopedEnvironment state("XDG_STATE_HOME", folder.PathOf("a/b"));
    const std::string made = EnsureUserStateFolder();
    EXPECT_EQ(made, folder.PathOf("a/b/korvel"));
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(EnsureUserStateFolder(), made);  // again: already there

    std::ofstream(folder.PathOf("file")) << "x";
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.PathOf("file"));
    EXPECT_THROW(EnsureUserConfigFolder(), FileCreateError);
}

} // namespace
} // namespace korvel
