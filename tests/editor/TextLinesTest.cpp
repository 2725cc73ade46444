#include "TextLines.h"
#include "TemporaryFolder.h"

#include "FileErrors.h"
#include "FileIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace korvel {
namespace {

std::vector<std::string> LinesOf(const TTextLines& lines) {
    std::vector<std::string> result;
    for (int i = 0; i < lines.Count(); ++i) result.emplace_back(lines[i]);
    return result;
}

// Notes what a listener is told, as text, to compare with the expected order.
class TRecordingListener final : public ITextLinesListener {
public:
    void LineChanged(int line) override { Events.push_back("changed " + std::to_string(line)); }
    void LinesInserted(int line, int count) override {
        Events.push_back("inserted " + std::to_string(line) + "+" + std::to_string(count));
    }
    void LinesDeleted(int line, int count) override {
        Events.push_back("deleted " + std::to_string(line) + "+" + std::to_string(count));
    }
    void LinesReset() override { Events.push_back("reset"); }
    std::vector<std::string> Events;
};

struct TLoadCase {
    std::string Bytes;
    std::vector<std::string> Lines;
    std::vector<TLineBreak> Breaks;
    TLineBreak NewBreak;
};

TEST(TextLinesTest, LoadSplitsAtEveryKindOfBreakAndKeepsEachBreak) {
    using enum TLineBreak;
    using namespace std::string_literals;
    const TLoadCase cases[] = {
        {"", {""}, {None}, CrLf},
        {"abc", {"abc"}, {None}, CrLf},
        {"a\r\nb", {"a", "b"}, {CrLf, None}, CrLf},
        {"a\nb\n", {"a", "b", ""}, {Lf, Lf, None}, Lf},
        {"\r\r\n\n", {"", "", "", ""}, {Cr, CrLf, Lf, None}, Cr},
        {"x\n\ry", {"x", "", "y"}, {Lf, Cr, None}, Lf},
        {"a\0b\r\n"s, {"a\0b"s, ""}, {CrLf, None}, CrLf},
    };
    for (const TLoadCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Bytes));
        const std::string& bytes = c.Bytes;
        TTextLines lines;
        lines.LoadFromBytes(bytes);
        EXPECT_EQ(LinesOf(lines), c.Lines);
        for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.BreakAfter(i), c.Breaks[static_cast<size_t>(i)]);
        EXPECT_EQ(lines.NewLineBreak(), c.NewBreak);
        EXPECT_EQ(lines.Text(), bytes);
    }
}

TEST(TextLinesTest, RandomBytesWithMixedBreaksSurviveLoadAndSaveUnchanged) {
    test::TemporaryFolder dir;
    std::mt19937 random(7);
    using namespace std::string_literals;
    const std::string alphabet = "\r\n\r\nab \t;\"\xD0\xB0\xFF\0"s;
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, 300)(random);
        for (int i = 0; i < length; ++i) {
            bytes += round % 3 == 0 ? static_cast<char>(random() & 0xFF)
                                    : alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        }
        TTextLines lines;
        lines.LoadFromBytes(bytes);
        ASSERT_EQ(lines.Text(), bytes) << "round " << round;
        if (round % 20 != 0) continue;
        // Through real files now and then; every save is flushed to disk, which takes its time.
        const std::string path = dir.PathOf("round.asm");
        WriteFileAtomically(path, bytes);
        TTextLines loaded;
        loaded.LoadFromFile(path);
        const std::string copy = dir.PathOf("copy.asm");
        loaded.SaveToFile(copy);
        ASSERT_EQ(ReadFileBytes(copy), bytes) << "round " << round;
    }
}

TEST(TextLinesTest, LoadOfAMissingFileRaisesTheFileOpenMessageAndKeepsTheText) {
    test::TemporaryFolder dir;
    TTextLines lines;
    lines.LoadFromBytes("keep\r\nme");
    const std::string path = dir.PathOf("missing.asm");
    try {
        lines.LoadFromFile(path);
        FAIL() << "no error";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". No such file or directory.");
    }
    EXPECT_EQ(lines.Text(), "keep\r\nme");
}

TEST(TextLinesTest, SaveIntoAMissingFolderRaisesTheFileCreateMessage) {
    test::TemporaryFolder dir;
    TTextLines lines;
    const std::string path = dir.PathOf("no/such/folder.asm");
    EXPECT_THROW(lines.SaveToFile(path), FileCreateError);
}

TEST(TextLinesTest, TextNeverLoadedIsSavedWithCrLf) {
    TTextLines lines;
    lines.Insert({0, 0}, TTextFragment::FromText("one\ntwo\rthree", lines.NewLineBreak()));
    EXPECT_EQ(lines.Text(), "one\r\ntwo\r\nthree");
}

struct TAppendCase {
    const char* Before;
    std::vector<std::string> Added;
    const char* After;
    int FirstAddedLine;
};

TEST(TextLinesTest, AppendedLinesFollowTheLastLineBreakInOneUpdate) {
    const TAppendCase cases[] = {
        {"", {"x", "y", "z"}, "x\r\ny\r\nz\r\n", 0},
        {"a\r\nb", {"x", "y"}, "a\r\nb\r\nx\r\ny\r\n", 2},
        {"a\nb\n", {"x"}, "a\nb\nx\n", 2},
        {"a\r\n", {"x\ny"}, "a\r\nx\r\ny\r\n", 1},
    };
    for (const TAppendCase& c : cases) {
        SCOPED_TRACE(c.Before);
        TTextLines lines;
        lines.LoadFromBytes(c.Before);
        TRecordingListener listener;
        lines.AddListener(&listener);
        lines.AppendLines(c.Added);
        EXPECT_EQ(lines.Text(), c.After);
        ASSERT_EQ(listener.Events.size(), 1u);
        EXPECT_EQ(listener.Events[0].rfind("inserted " + std::to_string(c.FirstAddedLine) + "+", 0), 0u)
            << listener.Events[0];
        EXPECT_EQ(lines.State(c.FirstAddedLine), InsertedLineMarker());
        lines.RemoveListener(&listener);
    }
}

TEST(TextLinesTest, EditsTellTheChangedLineBeforeInsertedLinesAndDeletedLinesBeforeTheJoinedLine) {
    TTextLines lines;
    lines.LoadFromBytes("abc\r\ndef");
    TRecordingListener listener;
    lines.AddListener(&listener);
    const TTextPos end = lines.Insert({0, 1}, TTextFragment::FromText("1\n2\n3", TLineBreak::Lf));
    EXPECT_EQ(end, (TTextPos{2, 1}));
    EXPECT_EQ(lines.Text(), "a1\n2\n3bc\r\ndef");
    const TTextFragment removed = lines.Delete({0, 1}, {2, 1});
    EXPECT_EQ(lines.Text(), "abc\r\ndef");
    EXPECT_EQ(removed.Lines, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"changed 0", "inserted 1+2", "deleted 1+2", "changed 0"}));
    lines.RemoveListener(&listener);
}

TEST(TextLinesTest, DeletingAndReinsertingAnyRangeRestoresMixedBreaksExactly) {
    const std::string original = "l0\r\nl1\nl2\rl3\r\n\nl5";
    TTextLines lines;
    lines.LoadFromBytes(original);
    for (int fromLine = 0; fromLine < lines.Count(); ++fromLine) {
        for (int toLine = fromLine; toLine < lines.Count(); ++toLine) {
            const TTextPos from{fromLine, std::min<int>(1, static_cast<int>(lines[fromLine].size()))};
            const TTextPos to{toLine, static_cast<int>(lines[toLine].size())};
            if (to < from) continue;
            const TTextFragment removed = lines.Delete(from, to);
            EXPECT_EQ(lines.Insert(from, removed), to);
            ASSERT_EQ(lines.Text(), original) << fromLine << ".." << toLine;
        }
    }
}

// Random edits on a long text against a plain vector of lines, so that the block storage splits,
// merges and renumbers its blocks many times.
TEST(TextLinesTest, BlockStorageAgreesWithAPlainListUnderRandomEdits) {
    std::mt19937 random(11);
    TTextLines lines;
    std::vector<std::string> reference;
    std::string initial;
    for (int i = 0; i < 3000; ++i) {
        reference.push_back("line " + std::to_string(i));
        initial += reference.back() + (i + 1 < 3000 ? "\n" : "");
    }
    lines.LoadFromBytes(initial);
    for (int round = 0; round < 3000; ++round) {
        const int count = static_cast<int>(reference.size());
        const int line = std::uniform_int_distribution<int>(0, count - 1)(random);
        switch (random() % 4) {
        case 0: {  // insert a few lines
            const int added = std::uniform_int_distribution<int>(1, round % 50 == 0 ? 700 : 5)(random);
            std::string text;
            for (int k = 0; k < added; ++k) text += "\nnew " + std::to_string(round) + "/" + std::to_string(k);
            lines.Insert({line, 0}, TTextFragment::FromText(text, TLineBreak::Lf));
            std::vector<std::string> pieces;
            for (int k = 0; k < added; ++k) pieces.push_back("new " + std::to_string(round) + "/" + std::to_string(k));
            pieces.back() += reference[static_cast<size_t>(line)];
            reference.insert(reference.begin() + line + 1, pieces.begin(), pieces.end());
            reference[static_cast<size_t>(line)].clear();
            break;
        }
        case 1: {  // delete a few lines
            const int last = std::min(count - 1, line + std::uniform_int_distribution<int>(0, round % 40 == 0 ? 900 : 4)(random));
            lines.Delete({line, 0}, {last, 0});
            reference.erase(reference.begin() + line, reference.begin() + last);
            break;
        }
        default: {  // change a line
            const std::string text = std::string(static_cast<size_t>(random() % 40), 'x');
            lines.Insert({line, 0}, TTextFragment::SingleLine(text));
            reference[static_cast<size_t>(line)] = text + reference[static_cast<size_t>(line)];
            break;
        }
        }
        ASSERT_EQ(lines.Count(), static_cast<int>(reference.size())) << "round " << round;
        const int probe = std::uniform_int_distribution<int>(0, lines.Count() - 1)(random);
        ASSERT_EQ(lines[probe], reference[static_cast<size_t>(probe)]) << "round " << round;
    }
    EXPECT_EQ(LinesOf(lines), reference);
}

TEST(TextLinesTest, Utf16OffsetsCountCharactersAndOneUnitPerBreak) {
    TTextLines lines;
    lines.LoadFromBytes("ab\r\n\xD0\xBF\xD1\x80\xF0\x9F\x98\x80\n\nz");  // "пр" and an emoji
    EXPECT_EQ(lines.Utf16Length(), 2 + 1 + 4 + 1 + 0 + 1 + 1);
    const TTextPos positions[] = {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {1, 4}, {1, 8}, {2, 0}, {3, 0}, {3, 1}};
    const int64_t offsets[] = {0, 2, 3, 4, 5, 7, 8, 9, 10};
    for (size_t i = 0; i < std::size(positions); ++i) {
        EXPECT_EQ(lines.Utf16OffsetOf(positions[i]), offsets[i]) << i;
        EXPECT_EQ(lines.PosAtUtf16Offset(offsets[i]), positions[i]) << i;
    }
    lines.Insert({0, 0}, TTextFragment::SingleLine("xy"));
    EXPECT_EQ(lines.Utf16OffsetOf({3, 1}), 12);
}

} // namespace
} // namespace korvel
