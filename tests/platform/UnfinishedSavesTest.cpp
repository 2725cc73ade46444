// Records of saves in place: a record reads back as written, and one that is not whole is no
// record; a record is held while its save goes on and taken only once it has ended unfinished;
// what is left (the copy, the file) is told apart, and the copy is put back, kept or removed as
// asked, never without being asked.
#include "FileErrors.h"
#include "FileIO.h"
#include "RecoveryCopy.h"
#include "TemporaryFolder.h"
#include "UnfinishedSaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace korvel {
namespace {

namespace fs = std::filesystem;

TEST(SaveRecordTest, ReadsBackWhatWasWrittenAndRefusesWhatIsNotWhole) {
    const TSaveRecord records[] = {
        {"/home/ann/prog.asm", "/home/ann/.local/state/korvel/saving/prog.asm.a1B2c3", 3000, 0x0123456789abcdefULL, 1700000000},
        {"/tmp/odd\nname%41 \x01.asm", "/s/odd\nname%41 \x01.asm.Zz9Yy8", 0, RecoveryChecksumStart, 0},
    };
    for (const TSaveRecord& record : records) {
        SCOPED_TRACE(record.File);
        EXPECT_EQ(ParseSaveRecord(FormatSaveRecord(record)), record);
    }

    const std::string good = FormatSaveRecord(records[0]);
    const struct {
        const char* Name;
        std::string Contents;
    } broken[] = {
        {"empty", ""},
        {"another file", "mov ax, 1\r\n"},
        {"a recovery copy", FormatRecoveryCopy({"Untitled 1", "", "UTF-8", "x"})},
        {"cut short", good.substr(0, good.size() - 2)},
        {"more after its end", good + "x"},
        {"no file", [&] {
             std::string text = good;
             return text.replace(text.find("/home/ann/prog.asm"), 18, "");
         }()},
        {"a length that is no number", [&] {
             std::string text = good;
             return text.replace(text.find("3000"), 4, "3k");
         }()},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseSaveRecord(c.Contents), std::nullopt);
    }
}

class UnfinishedSaveTest : public ::testing::Test {
protected:
    // A file with old and new contents, the copy of the old ones in the saving folder, and the
    // record of a save in place between them.
    TSaveRecord Record(const std::string& old = "old contents\r\n") {
        fs::create_directories(saving_);
        WriteFileAtomically(file_, "new con");
        WriteFileAtomically(copy_, old);
        return {file_, copy_, old.size(), RecoveryChecksum(old), 1700000000};
    }
    // A save that ended without removing its record, as a program killed in the middle leaves it.
    void LeaveRecord(const TSaveRecord& record) { TSaveInProgress(record).Keep(); }
    std::vector<std::string> SavingFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(saving_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::unique_ptr<TUnfinishedSave> TakeOne() {
        auto saves = TUnfinishedSave::Take(saving_);
        EXPECT_EQ(saves.size(), 1u);
        return saves.empty() ? nullptr : std::move(saves.front());
    }

    test::TemporaryFolder folder_;
    std::string saving_ = folder_.PathOf("saving");
    std::string file_ = folder_.PathOf("prog.asm");
    std::string copy_ = saving_ + "/prog.asm.a1B2c3";
};

TEST_F(UnfinishedSaveTest, ARecordIsTakenOnlyOnceItsSaveHasEndedUnfinished) {
    const TSaveRecord record = Record();
    {
        TSaveInProgress going(record);
        EXPECT_TRUE(TUnfinishedSave::Take(saving_).empty()) << "a save that goes on is nobody else's";
    }
    EXPECT_EQ(SavingFolderNames(), std::vector<std::string>{"prog.asm.a1B2c3"}) << "a finished save leaves no record";

    LeaveRecord(record);
    EXPECT_EQ(SavingFolderNames(), (std::vector<std::string>{"prog.asm.a1B2c3", "prog.asm.a1B2c3.korvel-saving"}));
    auto taken = TUnfinishedSave::Take(saving_);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->Record(), record);
    EXPECT_TRUE(TUnfinishedSave::Take(saving_).empty()) << "taken once, by one start";
    taken.clear();
    EXPECT_EQ(TUnfinishedSave::Take(saving_).size(), 1u) << "let go untouched, it is there for the next start";
}

TEST_F(UnfinishedSaveTest, TellsWhatIsLeftOfTheCopyAndTheFile) {
    using TCopy = TUnfinishedSave::TCopyState;
    using TFile = TUnfinishedSave::TFileState;
    const struct {
        const char* Name;
        std::function<void(const std::string& file, const std::string& copy)> Change;
        TCopy Copy;
        TFile File;
    } cases[] = {
        {"cut short", [](const std::string&, const std::string&) {}, TCopy::Intact, TFile::Changed},
        {"never touched", [](const std::string& file, const std::string&) { WriteFileAtomically(file, "old contents\r\n"); },
         TCopy::Intact, TFile::OldContents},
        {"file gone", [](const std::string& file, const std::string&) { fs::remove(file); }, TCopy::Intact, TFile::Missing},
        {"copy gone", [](const std::string&, const std::string& copy) { fs::remove(copy); }, TCopy::Missing, TFile::Changed},
        {"copy damaged", [](const std::string&, const std::string& copy) { WriteFileAtomically(copy, "old contentz\r\n"); },
         TCopy::Damaged, TFile::Changed},
        {"copy cut short", [](const std::string&, const std::string& copy) { WriteFileAtomically(copy, "old"); },
         TCopy::Damaged, TFile::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(saving_);
        LeaveRecord(Record());
        c.Change(file_, copy_);
        const auto save = TakeOne();
        ASSERT_TRUE(save);
        EXPECT_EQ(save->CopyState(), c.Copy);
        EXPECT_EQ(save->FileState(), c.File);
        if (c.Copy != TCopy::Intact) {
            EXPECT_THROW(save->PutBack(), FileOpenError);
            EXPECT_EQ(TUnfinishedSave::Take(saving_).size(), 0u) << "still held";
        }
    }
}

TEST_F(UnfinishedSaveTest, TheCopyIsPutBackKeptOrRemovedAsAsked) {
    LeaveRecord(Record());
    TakeOne()->PutBack();
    EXPECT_EQ(ReadFileBytes(file_), "old contents\r\n");
    EXPECT_EQ(SavingFolderNames(), std::vector<std::string>{});

    LeaveRecord(Record());
    TakeOne()->Forget(false);
    EXPECT_EQ(ReadFileBytes(file_), "new con");
    EXPECT_EQ(SavingFolderNames(), std::vector<std::string>{"prog.asm.a1B2c3"});
    EXPECT_TRUE(TUnfinishedSave::Take(saving_).empty());

    LeaveRecord(Record());
    TakeOne()->Forget(true);
    EXPECT_EQ(SavingFolderNames(), std::vector<std::string>{});

    // A file that may not be written now: the error says so, and both stay for a later try.
    LeaveRecord(Record());
    fs::remove(file_);
    fs::create_directory(file_);
    EXPECT_THROW(TakeOne()->PutBack(), FileCreateError);
    EXPECT_EQ(SavingFolderNames(), (std::vector<std::string>{"prog.asm.a1B2c3", "prog.asm.a1B2c3.korvel-saving"}));
}

TEST_F(UnfinishedSaveTest, ARecordThatCannotBeReadIsSetAsideAndKept) {
    fs::create_directories(saving_);
    WriteFileAtomically(saving_ + "/x.korvel-saving", "Korvel save in progress 1\nFile: /a\n");
    auto save = TakeOne();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->Record(), std::nullopt);
    EXPECT_EQ(save->SetAside(), saving_ + "/x.korvel-saving.unreadable");
    save.reset();
    EXPECT_TRUE(TUnfinishedSave::Take(saving_).empty());
    EXPECT_EQ(SavingFolderNames(), std::vector<std::string>{"x.korvel-saving.unreadable"});
}

} // namespace
} // namespace korvel
