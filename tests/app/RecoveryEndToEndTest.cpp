// Recovery after a crash, end to end: the program types into a document, is killed (SIGKILL) once
// its recovery copy is written, and the next start restores the document byte for byte. Two
// programs running at once never take each other's copies. A program killed in the middle of
// writing a file in place leaves the file cut short, and the next start offers its old contents.
#include "DriverProcess.h"
#include "FileIO.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// A run of the driver program with its standard output read through a pipe.
class TDriver : public test::TDriverProcess {
public:
    explicit TDriver(const std::vector<std::string>& arguments) : TDriverProcess(KORVEL_RECOVERY_DRIVER, arguments) {}
};

std::vector<std::string> RunFolders(const std::string& root) {
    std::vector<std::string> runs;
    if (!fs::exists(root)) return runs;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename().string().rfind("run-", 0) == 0) runs.push_back(entry.path().string());
    }
    return runs;
}

TEST(RecoveryEndToEndTest, AKilledProgramsUnsavedWorkIsRestoredAtTheNextStart) {
    test::TemporaryFolder folder;
    ::setenv("XDG_STATE_HOME", folder.PathOf("state").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string root = folder.PathOf("state/korvel/recovery");
    // A Windows-1251 document (Cyrillic bytes that are no UTF-8) with mixed line breaks.
    const std::string document = folder.PathOf("prog.asm");
    WriteFileAtomically(document, "; \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0\r\n\tmov\tax, 1\n");
    WriteFileAtomically(folder.PathOf("typed.txt"), "\tint\t21h ; \xD0\xBA\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x86\n");

    TDriver typing({"type", document, folder.PathOf("typed.txt"), folder.PathOf("expected.asm")});
    ASSERT_TRUE(typing.WaitFor("ready"));
    ASSERT_EQ(RunFolders(root).size(), 1u);

    // Another Korvel while the first runs: nothing is offered, nothing taken.
    {
        TDriver second({"restore", "0", folder.PathOf("second.asm")});
        int status = 0;
        EXPECT_EQ(second.Finish(status), "questions 0\n");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(RunFolders(root).size(), 1u);
    }

    typing.Kill();
    const std::string expected = ReadFileBytes(folder.PathOf("expected.asm"));
    // The typed word in the document's own code page, after the text that was there.
    EXPECT_EQ(expected.rfind("; \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0\r\n\tmov\tax, 1\n", 0), 0u);
    EXPECT_NE(expected.find("21h ; \xEA\xEE\xED\xE5\xF6"), std::string::npos);

    TDriver restoring({"restore", "0", folder.PathOf("restored.asm")});
    int status = 0;
    EXPECT_EQ(restoring.Finish(status), "questions 1\npage prog.asm modified 1 save-as 1\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(folder.PathOf("restored.asm")), expected);
    EXPECT_TRUE(RunFolders(root).empty()) << "the copies are gone once restored and the program ended";
}

// What the state folder holds of saves in place: their copies and records.
std::vector<std::string> SavingLeftovers(const std::string& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST(RecoveryEndToEndTest, AnInPlaceSaveCutShortIsOfferedAtTheNextStartAndPutBack) {
    test::TemporaryFolder folder;
    ::setenv("XDG_STATE_HOME", folder.PathOf("state").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string old;
    for (int line = 0; line < 500; ++line) old += "\tnop\r\n";
    const std::string document = folder.PathOf("prog.asm");
    WriteFileAtomically(document, old);
    // A second name for the file: a save must write it in place to keep the two linked.
    fs::create_hard_link(document, folder.PathOf("twin.asm"));

    int status = 0;
    TDriver saving({"save-crash", document});
    EXPECT_EQ(saving.Finish(status), "");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    const std::string cut = ReadFileBytes(document);
    ASSERT_EQ(cut.size(), 4096u) << "the new text, cut short at the limit";

    // Decided later: asked again at the next start, and nothing changed meanwhile.
    TDriver later({"restore", "3", folder.PathOf("unused.asm")});
    EXPECT_EQ(later.Finish(status), "questions 1\n");
    EXPECT_TRUE(ReadFileBytes(document) == cut);
    EXPECT_FALSE(SavingLeftovers(folder.PathOf("state/korvel/saving")).empty());

    TDriver restoring({"restore", "0", folder.PathOf("unused.asm")});
    EXPECT_EQ(restoring.Finish(status), "questions 1\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(ReadFileBytes(document) == old) << "the old contents are back";
    EXPECT_TRUE(ReadFileBytes(folder.PathOf("twin.asm")) == old) << "under both names";
    EXPECT_EQ(fs::hard_link_count(document), 2u);
    EXPECT_EQ(SavingLeftovers(folder.PathOf("state/korvel/saving")), std::vector<std::string>{});
}

} // namespace
} // namespace korvel
