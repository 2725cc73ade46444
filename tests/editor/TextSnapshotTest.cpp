// Snapshots of a text for a recovery copy written on another thread: a snapshot keeps the text as
// it was, whatever the text does afterwards, and can be read while the text goes on changing.
#include "FileIO.h"
#include "RecoveryCopyWriting.h"
#include "TemporaryFolder.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace korvel {
namespace {

// Many blocks of lines, with every kind of line break.
std::string LongText(int lines) {
    std::string text;
    static const char* const breaks[] = {"\r\n", "\n", "\r\n", "\r"};
    for (int i = 0; i < lines; ++i) text += "\tmov\tax, " + std::to_string(i) + breaks[i % 4];
    return text;
}

// Edits all over the text: lines changed, inserted and deleted (blocks split and merged), line
// breaks changed, line states set, and lines appended.
void EditEverywhere(TTextLines& lines, std::mt19937& random, int edits) {
    for (int i = 0; i < edits; ++i) {
        const int line = static_cast<int>(random() % static_cast<unsigned>(lines.Count()));
        switch (random() % 5) {
        case 0: lines.Insert({line, 0}, TTextFragment::FromText("x\ny\nz", TLineBreak::Lf)); break;
        case 1:
            if (line + 3 < lines.Count()) lines.Delete({line, 0}, {line + 3, 0});
            break;
        case 2: lines.Insert({line, 0}, TTextFragment::SingleLine(std::string(300, 'w'))); break;
        case 3: lines.SetState(line, InsertedLineMarker()); break;
        default: lines.AppendLines({"more", "lines"}); break;
        }
    }
}

TEST(TextSnapshotTest, ASnapshotKeepsTheTextAsItWasWhateverTheTextDoesAfterwards) {
    TTextLines lines;
    lines.LoadFromBytes(LongText(3000));
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const std::string before = lines.Text();
        std::vector<std::string> linesBefore;
        for (int line = 0; line < lines.Count(); ++line) linesBefore.emplace_back(lines[line]);
        const TLineStore::TSnapshot snapshot = lines.Snapshot();
        EditEverywhere(lines, random, 50);
        ASSERT_EQ(snapshot.Bytes(), before) << "round " << round;
        ASSERT_NE(lines.Text(), before);
        // Line by line, as a worker reads it.
        ASSERT_EQ(snapshot.LineCount(), static_cast<int>(linesBefore.size())) << "round " << round;
        for (int line = 0; line < snapshot.LineCount(); ++line) {
            ASSERT_EQ(snapshot.Line(line), linesBefore[static_cast<size_t>(line)]) << "round " << round << ", line " << line;
        }
    }
}

TEST(TextSnapshotTest, ASnapshotIsReadOnAnotherThreadWhileTheTextChanges) {
    TTextLines lines;
    lines.LoadFromBytes(LongText(5000));
    std::mt19937 random(11);
    for (int round = 0; round < 5; ++round) {
        const std::string before = lines.Text();
        const TLineStore::TSnapshot snapshot = lines.Snapshot();
        std::string read;
        std::thread reader([&] {
            for (int i = 0; i < 5; ++i) read = snapshot.Bytes();
        });
        EditEverywhere(lines, random, 300);
        reader.join();
        ASSERT_EQ(read, before) << "round " << round;
    }
}

TEST(TextSnapshotTest, ARecoveryCopyWrittenFromASnapshotReadsBackAsTheText) {
    test::TemporaryFolder folder;
    TTextLines lines;
    lines.LoadFromBytes(LongText(2000) + "last line without a break");
    const std::string text = lines.Text();
    const TLineStore::TSnapshot snapshot = lines.Snapshot();
    lines.Clear();
    const TRecoveryCopy names{"big.asm", "/home/ann/big.asm", "UTF-8", {}};
    WriteRecoveryCopy(folder.PathOf("1.korvel-recovery"), names, snapshot);
    TRecoveryCopy expected = names;
    expected.Bytes = text;
    EXPECT_EQ(ParseRecoveryCopy(ReadFileBytes(folder.PathOf("1.korvel-recovery"))), expected);
}

} // namespace
} // namespace korvel
