// Recovery copies and their folders: a copy reads back as it was written, a damaged one says how;
// a run's folder is locked while it runs and only then taken for a leftover; the worker that
// writes them runs its tasks in order, off the caller's thread.
#include "FileErrors.h"
#include "FileIO.h"
#include "RecoveryCopy.h"
#include "RecoveryFolder.h"
#include "SerialWorker.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace korvel {
namespace {

namespace fs = std::filesystem;

TEST(RecoveryCopyTest, ReadsBackWhatWasWrittenWhateverTheNamesAndBytes) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const TRecoveryCopy copies[] = {
        {"Untitled 1", "", "UTF-8", ""},
        {"prog.asm", "/home/ann/prog.asm", "Windows-1251", "mov ax, 1\r\n\xEF\xF0\xE8\xE2\xE5\xF2\n\rend"},
        {"odd\nname%41.asm", "/tmp/a\r\nb%/\x01.asm", "UTF-8", everyByte},
    };
    for (const TRecoveryCopy& copy : copies) {
        SCOPED_TRACE(copy.DisplayName);
        EXPECT_EQ(ParseRecoveryCopy(FormatRecoveryCopy(copy)), copy);
    }
}

TEST(RecoveryCopyTest, ADamagedCopySaysWhatIsWrongWithIt) {
    const std::string good = FormatRecoveryCopy({"prog.asm", "/p/prog.asm", "UTF-8", "mov ax, 1\r\nret\r\n"});
    const auto changed = [&](size_t at, char c) {
        std::string bytes = good;
        bytes[at] = c;
        return bytes;
    };
    const struct {
        const char* Name;
        std::string Contents;
        TRecoveryDamage Damage;
    } cases[] = {
        {"empty file", "", TRecoveryDamage::NotACopy},
        {"some other file", "mov ax, 1\r\n", TRecoveryDamage::NotACopy},
        {"cut inside the header", good.substr(0, 40), TRecoveryDamage::WrongLength},
        {"cut inside the text", good.substr(0, good.size() - 3), TRecoveryDamage::WrongLength},
        {"longer than it says", good + "x", TRecoveryDamage::WrongLength},
        {"a byte of the text changed", changed(good.size() - 4, 'X'), TRecoveryDamage::WrongChecksum},
        {"a header line broken", changed(good.find(": ", 30), '='), TRecoveryDamage::NotACopy},
        {"bad escape in a name", [&] {
             std::string bytes = good;
             return bytes.replace(bytes.find("prog.asm"), 8, "%G1");
         }(), TRecoveryDamage::NotACopy},
        {"unknown encoding",
         FormatRecoveryCopy({"prog.asm", "", "EBCDIC", "x"}), TRecoveryDamage::UnknownEncoding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ParseRecoveryCopy(c.Contents);
            ADD_FAILURE() << "read as intact";
        } catch (const TRecoveryCopyDamaged& error) {
            EXPECT_EQ(error.Damage(), c.Damage);
        }
    }
}

TEST(RecoveryFolderTest, ARunsFolderIsTakenOnlyOnceItsRunHasEnded) {
    test::TemporaryFolder state;
    const std::string root = state.PathOf("recovery");
    auto running = TRecoveryFolder::Create(root);
    auto other = TRecoveryFolder::Create(root);
    ASSERT_NE(running->Path(), other->Path());
    WriteFileAtomically(running->PathOf("1.korvel-recovery"), "copy");
    WriteFileAtomically(running->PathOf("1.korvel-recovery.tmp"), "not a copy");
    EXPECT_EQ(running->Copies(), std::vector<std::string>{running->PathOf("1.korvel-recovery")});

    EXPECT_TRUE(TRecoveryFolder::TakeLeftovers(root).empty()) << "both runs still hold their folders";

    const std::string path = running->Path();
    running.reset();  // the run ends without cleaning up
    auto leftovers = TRecoveryFolder::TakeLeftovers(root);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0]->Path(), path);
    EXPECT_TRUE(TRecoveryFolder::TakeLeftovers(root).empty()) << "taken now, by the first who asked";

    leftovers[0]->RemoveIfEmpty();
    EXPECT_TRUE(fs::exists(path)) << "a folder with a copy stays";
    const std::string kept = TRecoveryFolder::KeepDamaged(root, leftovers[0]->Copies().front());
    EXPECT_EQ(kept, root + "/damaged/" + fs::path(path).filename().string() + "-1.korvel-recovery");
    EXPECT_EQ(ReadFileBytes(kept), "copy");
    leftovers[0]->RemoveIfEmpty();
    EXPECT_FALSE(fs::exists(path));
    other->RemoveIfEmpty();
    EXPECT_FALSE(fs::exists(other->Path()));
}

TEST(RecoveryFolderTest, AFolderThatCannotBeMadeGivesTheCreateMessage) {
    test::TemporaryFolder state;
    WriteFileAtomically(state.PathOf("file"), "in the way");
    EXPECT_THROW(TRecoveryFolder::Create(state.PathOf("file/recovery")), FileCreateError);
    EXPECT_TRUE(TRecoveryFolder::TakeLeftovers(state.PathOf("none")).empty());
}

TEST(SerialWorkerTest, RunsTasksInOrderOnAThreadOfItsOwn) {
    std::vector<int> order;
    std::atomic<bool> elsewhere{true};
    const std::thread::id caller = std::this_thread::get_id();
    {
        TSerialWorker worker;
        for (int i = 0; i < 100; ++i) {
            worker.Post([&, i] {
                if (std::this_thread::get_id() == caller) elsewhere = false;
                order.push_back(i);
                if (i == 3) throw std::runtime_error("a failing task ends alone");
            });
        }
        worker.WaitIdle();
        EXPECT_EQ(order.size(), 100u);
        worker.Post([&] { order.push_back(100); });
    }  // the last task runs before the worker goes
    ASSERT_EQ(order.size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_TRUE(elsewhere);
}

} // namespace
} // namespace korvel
