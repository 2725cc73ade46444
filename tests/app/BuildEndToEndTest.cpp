// What a killed Korvel leaves behind, end to end with the stand-in tools in DOSBox: a build whose
// tool hangs is running when the program is killed (SIGKILL). The emulator must end with it, and
// the next start removes the private folder it left, never one of a Korvel still running.
#include "DriverProcess.h"
#include "FileIO.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// A file of /proc, whose size tells nothing: read to its end.
std::string ProcFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
    ::close(fd);
    return bytes;
}

// The processes whose parent is `parent` and whose command line holds `word`.
std::vector<pid_t> ChildrenOf(pid_t parent, const std::string& word) {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string line = ProcFile("/proc/" + name + "/stat");
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2 || ppid != parent) continue;
        if (ProcFile("/proc/" + name + "/cmdline").find(word) != std::string::npos) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    ::closedir(proc);
    return children;
}

// Whether `pid` still runs (a zombie waiting for whoever took it over runs no more).
bool Running(pid_t pid) {
    const std::string line = ProcFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

bool EndsWithin(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Running(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::set<std::string> PrivateFolders(const fs::path& temporary) {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(temporary)) {
        if (entry.path().filename().string().rfind("korvel-build-", 0) == 0) folders.insert(entry.path().string());
    }
    return folders;
}

// A Korvel building a document whose assembler hangs, and the emulator it started.
struct THungBuild {
    std::unique_ptr<test::TDriverProcess> Driver;
    pid_t Emulator = -1;
};

class BuildEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        workspace_ = temporary_.Path() / "Рабочая папка";
        privateRoot_ = temporary_.Path() / "tmp";
        fs::create_directories(workspace_);
        fs::create_directories(privateRoot_);
        for (const char* tool : {"TASM.EXE", "TLINK.EXE"}) {
            fs::copy_file(fs::path(KORVEL_STANDIN_TOOLS) / tool, workspace_ / tool);
        }
        std::ofstream(workspace_ / "Settings.ini") << "[Main]\nLanguage=English\n[Build]\nTimeLimit=600\n";
        std::ofstream(workspace_ / "hang.asm") << "\tnop ;@hang\r\n";
    }

    void TearDown() override {
        // However the test went, no emulator it caused stays.
        for (const pid_t emulator : emulators_) {
            if (Running(emulator)) ::kill(emulator, SIGKILL);
        }
    }

    THungBuild StartHungBuild() {
        THungBuild build;
        const fs::path previous = fs::current_path();
        fs::current_path(workspace_);
        build.Driver = std::make_unique<test::TDriverProcess>(
            KORVEL_BUILD_DRIVER, std::vector<std::string>{(workspace_ / "hang.asm").string()},
            std::vector<std::pair<std::string, std::string>>{
                {"TMPDIR", privateRoot_.string()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"XDG_STATE_HOME", (temporary_.Path() / "state").string()},
                {"XDG_CONFIG_HOME", (temporary_.Path() / "config").string()}});
        fs::current_path(previous);
        if (!build.Driver->WaitFor("building")) return build;
        const std::vector<pid_t> emulators = ChildrenOf(build.Driver->Pid(), "-conf");
        if (emulators.size() == 1) build.Emulator = emulators.front();
        emulators_.insert(emulators.begin(), emulators.end());
        return build;
    }

    test::TemporaryFolder temporary_;
    fs::path workspace_;
    fs::path privateRoot_;
    std::set<pid_t> emulators_;
};

TEST_F(BuildEndToEndTest, AKilledKorvelsEmulatorEndsAndTheNextStartRemovesOnlyWhatItLeft) {
    THungBuild first = StartHungBuild();
    ASSERT_GT(first.Emulator, 0);
    const std::set<std::string> firstFolders = PrivateFolders(privateRoot_);
    ASSERT_EQ(firstFolders.size(), 1u);

    THungBuild killed = StartHungBuild();
    ASSERT_GT(killed.Emulator, 0);
    std::set<std::string> killedFolders = PrivateFolders(privateRoot_);
    for (const std::string& folder : firstFolders) killedFolders.erase(folder);
    ASSERT_EQ(killedFolders.size(), 1u);

    killed.Driver->Kill();
    EXPECT_TRUE(EndsWithin(killed.Emulator, std::chrono::seconds(10))) << "the emulator outlived its Korvel";
    EXPECT_TRUE(Running(first.Emulator));
    EXPECT_TRUE(fs::exists(*killedFolders.begin())); // nobody has started since

    // A start: the killed Korvel's folder goes, the running one's stays.
    THungBuild next = StartHungBuild();
    ASSERT_GT(next.Emulator, 0);
    EXPECT_FALSE(fs::exists(*killedFolders.begin()));
    EXPECT_TRUE(fs::exists(*firstFolders.begin()));
    EXPECT_EQ(PrivateFolders(privateRoot_).size(), 2u);

    for (THungBuild* build : {&first, &next}) {
        build->Driver->Kill();
        EXPECT_TRUE(EndsWithin(build->Emulator, std::chrono::seconds(10)));
    }
}

} // namespace
} // namespace korvel
