// Every test binary keeps what the program remembers of its user (recent files, recovery copies)
// in a folder of its own: a test must never change the settings of whoever runs it. Tests that
// need other folders set them themselves.
#include <cstdlib>
#include <string>

namespace {

struct TPrivateUserFolders {
    TPrivateUserFolders() {
        const std::string folder = KORVEL_TEST_USER_FOLDERS;
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    }
};

const TPrivateUserFolders privateUserFolders;

} // namespace
