// Saving over files the way users' files really are: read-only files and folders, links of both
// kinds, names at the length limit, other owners, a full disk, a write that fails half-way and a
// program killed in the middle of one.
// Root may write any file, so every case runs in a child process as an ordinary user (nobody)
// when the tests run as root.
#include "FileErrors.h"
#include "FileIO.h"
#include "TemporaryFolder.h"
#include "UnfinishedSaves.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

// Runs `body` in a child process, as nobody when the test runs as root, with its state folder in
// `folder`; gives back what the body found wrong (empty when nothing), or how the child died.
std::string RunAsOrdinaryUser(const std::string& folder, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::close(channel[0]);
        std::string problem;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0 ||
                                 ::setresuid(Nobody, Nobody, Nobody) != 0)) {
            problem = "cannot become nobody";
        } else {
            ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
            try {
                problem = body();
            } catch (const std::exception& error) {
                problem = std::string("unexpected error: ") + error.what();
            }
        }
        const ssize_t written = ::write(channel[1], problem.data(), problem.size());
        ::_exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string problem;
    char chunk[4096];
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) problem.append(chunk, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return problem + " (the child died of signal " + std::to_string(WTERMSIG(status)) + ")";
    return problem;
}

// A folder the ordinary user owns.
class SaveFolder {
public:
    SaveFolder() {
        if (::geteuid() == 0 && ::chown(folder_.Path().c_str(), Nobody, Nobody) != 0) throw std::runtime_error("chown");
        ::chmod(folder_.Path().c_str(), 0755);
    }
    std::string Path() const { return folder_.Path().string(); }
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

private:
    test::TemporaryFolder folder_;
};

std::string Contents(const std::string& path) {
    try {
        return ReadFileBytes(path);
    } catch (const FileOpenError&) {
        return "<unreadable>";
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Everything in `folder` but the state folder, by name.
std::string Listing(const std::string& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "state") names += name.size() > 20 ? name.substr(0, 20) + "... " : name + " ";
    }
    return names;
}

// The copies of old contents a write in place left behind.
std::string LeftCopies(const std::string& folder) {
    const std::string saving = folder + "/state/korvel/saving";
    return fs::exists(saving) ? Listing(saving) : std::string();
}

struct TSaveCase {
    const char* Name;
    // Makes the files, as the ordinary user, and returns the path to save to.
    std::function<std::string(const std::string& folder)> Prepare;
    const char* Expected;  // the file's contents after the save
    const char* Error;     // the error's reason, empty when the save must work
    std::function<std::string(const std::string& folder)> Check;  // more to look at, or nullptr
};

std::string Write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    WriteFileAtomically(path, bytes);
    ::chmod(path.c_str(), mode);
    return path;
}

std::string ExpectEqual(const std::string& what, const std::string& actual, const std::string& expected) {
    return actual == expected ? std::string() : what + " is \"" + actual + "\", expected \"" + expected + "\"; ";
}

TEST(FileSavingTest, SavesWhatTheUserMayWriteAndNeverLosesTheOldContents) {
    const std::string longName = std::string(251, 'n') + ".asm";  // NAME_MAX
    const TSaveCase cases[] = {
        {"read-only file in a writable folder",
         [](const std::string& f) { return Write(f + "/ro.asm", "old", 0444); }, "old", "Permission denied.",
         [](const std::string& f) { return ExpectEqual("mode", std::to_string(ModeOf(f + "/ro.asm")), "292"); }},
        {"writable file in a read-only folder",
         [](const std::string& f) {
             fs::create_directory(f + "/in");
             Write(f + "/in/file.asm", "old contents", 0640);
             ::chmod((f + "/in").c_str(), 0555);
             return f + "/in/file.asm";
         },
         "new", "",
         [](const std::string& f) {
             return ExpectEqual("mode", std::to_string(ModeOf(f + "/in/file.asm")), "416") +
                    ExpectEqual("folder", Listing(f + "/in"), "file.asm ") + ExpectEqual("copies left", LeftCopies(f), "");
         }},
        {"new file in a read-only folder", [](const std::string& f) {
             fs::create_directory(f + "/in");
             ::chmod((f + "/in").c_str(), 0555);
             return f + "/in/new.asm";
         },
         "<unreadable>", "Permission denied.", nullptr},
        {"symbolic link", [](const std::string& f) {
             Write(f + "/real.asm", "old", 0600);
             fs::create_symlink("real.asm", f + "/link.asm");
             return f + "/link.asm";
         },
         "new", "",
         [](const std::string& f) {
             return ExpectEqual("link", fs::is_symlink(f + "/link.asm") ? "link" : "file", "link") +
                    ExpectEqual("mode", std::to_string(ModeOf(f + "/real.asm")), "384");
         }},
        {"symbolic link to a file not made yet", [](const std::string& f) {
             fs::create_symlink("later.asm", f + "/link.asm");
             return f + "/link.asm";
         },
         "new", "",
         [](const std::string& f) {
             return ExpectEqual("link", fs::is_symlink(f + "/link.asm") ? "link" : "file", "link") +
                    ExpectEqual("target", Contents(f + "/later.asm"), "new");
         }},
        {"hard link", [](const std::string& f) {
             Write(f + "/one.asm", "old");
             fs::create_hard_link(f + "/one.asm", f + "/two.asm");
             return f + "/one.asm";
         },
         "new", "",
         [](const std::string& f) {
             return ExpectEqual("other name", Contents(f + "/two.asm"), "new") +
                    ExpectEqual("links", std::to_string(fs::hard_link_count(f + "/one.asm")), "2") +
                    ExpectEqual("copies left", LeftCopies(f), "");
         }},
        {"name as long as a name may be", [&](const std::string& f) { return Write(f + "/" + longName, "old"); }, "new",
         "", [&](const std::string& f) { return ExpectEqual("folder", Listing(f), longName.substr(0, 20) + "... "); }},
        {"new file with the longest name", [&](const std::string& f) { return f + "/" + longName; }, "new", "", nullptr},
        {"a write that fails half-way", [](const std::string& f) {
             ::signal(SIGXFSZ, SIG_IGN);
             Write(f + "/big.asm", "old");
             const rlimit limit{4096, 4096};  // the new bytes do not fit under the file size limit
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return f + "/big.asm";
         },
         "old", "File too large.", [](const std::string& f) { return ExpectEqual("folder", Listing(f), "big.asm "); }},
        {"a write in place that fails half-way", [](const std::string& f) {
             ::signal(SIGXFSZ, SIG_IGN);
             fs::create_directory(f + "/in");
             Write(f + "/in/big.asm", "old");
             ::chmod((f + "/in").c_str(), 0555);
             const rlimit limit{4096, 4096};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return f + "/in/big.asm";
         },
         "old", "File too large.",
         [](const std::string& f) {
             return ExpectEqual("folder", Listing(f + "/in"), "big.asm ") + ExpectEqual("copies left", LeftCopies(f), "");
         }},
    };
    for (const TSaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const SaveFolder folder;
        const std::string problem = RunAsOrdinaryUser(folder.Path(), [&]() -> std::string {
            const std::string path = c.Prepare(folder.Path());
            const bool big = std::string(c.Name).find("half-way") != std::string::npos;
            const std::string bytes = big ? std::string(100000, 'x') : "new";
            std::string found;
            try {
                WriteFileAtomically(path, bytes);
                if (c.Error[0] != '\0') found += "saved, expected an error; ";
            } catch (const FileCreateError& error) {
                found += ExpectEqual("error", error.what(), "Cannot create file \"" + path + "\". " + c.Error);
            }
            const std::string contents = Contents(path);
            found += ExpectEqual("contents", contents == bytes ? "new" : contents, c.Expected);
            if (c.Check) found += c.Check(folder.Path());
            return found;
        });
        EXPECT_EQ(problem, "");
        ::chmod(folder.PathOf("in").c_str(), 0755);  // so that the folder can go
    }
}

// Killed in the middle of a write in place, a program leaves the file cut short and the record of
// the save, which names the file and its intact copy; put back, the file is as it was.
TEST(FileSavingTest, AWriteInPlaceCutShortLeavesTheRecordOfItsFile) {
    const SaveFolder folder;
    const std::string problem = RunAsOrdinaryUser(folder.Path(), [&]() -> std::string {
        const std::string path = Write(folder.PathOf("prog.asm"), "old");
        fs::create_hard_link(path, folder.PathOf("twin.asm"));  // written in place to stay linked
        const pid_t writer = ::fork();
        if (writer == 0) {
            // The file size limit's signal, at its default, ends the writer half-way.
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit noCoreFile{0, 0};
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_CORE, &noCoreFile);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                WriteFileAtomically(path, std::string(100000, 'x'));
            } catch (const FileCreateError&) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        std::string found = ExpectEqual("writer", WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ ? "killed" : "not killed",
                                        "killed");
        found += ExpectEqual("file", Contents(path), std::string(4096, 'x'));
        const auto saves = TUnfinishedSave::Take(SavingFolder());
        if (saves.size() != 1 || !saves[0]->Record()) return found + "no record left; ";
        found += ExpectEqual("file named", saves[0]->Record()->File, path);
        found += ExpectEqual("copy", saves[0]->CopyState() == TUnfinishedSave::TCopyState::Intact ? "intact" : "not intact",
                             "intact");
        saves[0]->PutBack();
        return found + ExpectEqual("put back", Contents(path), "old") +
               ExpectEqual("other name", Contents(folder.PathOf("twin.asm")), "old") +
               ExpectEqual("copies left", LeftCopies(folder.Path()), "");
    });
    EXPECT_EQ(problem, "");
}

TEST(FileSavingTest, RootKeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save another user's file";
    const SaveFolder folder;
    const std::string path = folder.PathOf("theirs.asm");
    WriteFileAtomically(path, "old");
    ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02664), 0);
    WriteFileAtomically(path, "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, Nobody);
    EXPECT_EQ(info.st_gid, Nobody);
    EXPECT_EQ(info.st_mode & 07777, 02664u);
    EXPECT_EQ(ReadFileBytes(path), "new");
}

// A real full disk: a small tmpfs, where the machine lets the test mount one.
TEST(FileSavingTest, AFullDiskRefusesTheSaveAndKeepsTheOldContents) {
    const SaveFolder folder;
    const std::string disk = folder.PathOf("disk");
    fs::create_directory(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "by rename");
        const std::string problem = RunAsOrdinaryUser(folder.Path(), [&]() -> std::string {
            const std::string sub = disk + (inPlace ? "/ro" : "/rw");
            fs::create_directory(sub);
            const std::string path = Write(sub + "/doc.asm", "old");
            if (inPlace) ::chmod(sub.c_str(), 0555);
            try {
                WriteFileAtomically(path, std::string(200000, 'x'));
                return "saved on a full disk";
            } catch (const FileCreateError& error) {
                return ExpectEqual("error", error.what(), "Cannot create file \"" + path + "\". No space left on device.") +
                       ExpectEqual("contents", Contents(path), "old") + ExpectEqual("folder", Listing(sub), "doc.asm ") +
                       ExpectEqual("copies left", LeftCopies(folder.Path()), "");
            }
        });
        EXPECT_EQ(problem, "");
    }
    ::umount(disk.c_str());
}

} // namespace
} // namespace korvel
