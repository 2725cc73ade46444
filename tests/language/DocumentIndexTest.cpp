// The index kept up to date edit by edit must be the index read afresh: random documents of a
// few pieces, random edits (typing, pasting, deleting, COMMENT blocks and mode switches that
// change every line after them), compared after every edit. Also the worker's path: an index
// built on several threads, and edits made meanwhile replayed as one.
#include "DocumentIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvel {
namespace {

class TVectorLines : public ILineSource {
public:
    std::vector<std::string> Lines;
    int LineCount() const override { return static_cast<int>(Lines.size()); }
    std::string_view Line(int line) const override { return Lines[static_cast<size_t>(line)]; }
};

// Lines of every kind the index treats apart, most of them plain code.
const char* const Vocabulary[] = {
    "\tmov ax, count", "\tjmp @@next", "@@next:", "start:", "count dw 0", "msg db 'text;', 0 ; note",
    "print proc near", "print endp", "PROC other", "ENDP", "m macro a, b", "\tlocal skip", "skip:", "endm",
    "\tif DEBUG", "\telse", "\tendif", "point struc", "x dw ?", "point ends", "code segment", "code ends",
    "comment *", "* end of comment", "\tideal", "\tmasm", "\tlocals", "\tnolocals", "\tinclude io.inc",
    "origin point <>", "\tprint_str msg", "MAX = 10", "", "; just a comment", "\trept 2", "\tcall print",
};

std::string RandomLine(std::mt19937& random) {
    if (random() % 3 == 0) return "\tadd ax, v" + std::to_string(random() % 50);
    return Vocabulary[random() % std::size(Vocabulary)];
}

// Everything the index says about the text, as text, so that a difference shows where it is.
std::string Dump(const TDocumentIndex& index) {
    std::string out;
    for (int line = 0; line < index.LineCount(); ++line) {
        const TReadingState state = index.StateAt(line);
        out += std::to_string(line) + (state.Ideal ? " I" : " M") + (state.CommentDelimiter ? "C" : "-") + ":";
        for (const TIndexItem& item : index.ItemsOn(line)) {
            out += " " + std::to_string(item.Column) + std::string(item.Name) + "/" + std::to_string(static_cast<int>(item.Role)) +
                   std::to_string(static_cast<int>(item.Kind));
        }
        out += "\n";
    }
    const auto structure = index.Structure();
    for (size_t b = 0; b < structure->Blocks.size(); ++b) {
        const TBlock& block = structure->Blocks[b];
        out += "block " + std::to_string(block.Start) + "-" + std::to_string(block.End) + " k" +
               std::to_string(static_cast<int>(block.Kind)) + (block.Closed ? "" : " open") + " in " +
               std::to_string(structure->Parents[b]);
        for (const int middle : block.Middles) out += " /" + std::to_string(middle);
        out += "\n";
    }
    for (const TIncludeDirective& include : structure->Includes) out += "include " + std::to_string(include.Line) + "\n";
    for (const auto& change : structure->LocalsSwitches) out += "locals " + std::to_string(change.Line) + "\n";
    for (const auto& change : structure->StateChanges) out += "state " + std::to_string(change.Line) + "\n";
    for (const std::string& type : structure->TypeNames) out += "type " + type + "\n";
    for (const auto& name : structure->MacroNames) {
        out += "macro name " + name.Definition.Name + " of block " + std::to_string(name.Block) + " at " +
               std::to_string(name.Definition.Line) + ":" + std::to_string(name.Definition.Column) + "\n";
    }
    return out;
}

// The first line where two dumps differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t lineStart = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    return "incremental: " + a.substr(from, a.find('\n', at) - from) + "\nfresh:       " + b.substr(from, b.find('\n', at) - from);
}

TVectorLines RandomDocument(std::mt19937& random, int lines) {
    TVectorLines text;
    for (int i = 0; i < lines; ++i) text.Lines.push_back(RandomLine(random));
    return text;
}

TLineRangeEdit RandomEdit(std::mt19937& random, TVectorLines& text) {
    const int count = text.LineCount();
    TLineRangeEdit edit;
    edit.First = static_cast<int>(random() % static_cast<uint32_t>(count + 1));
    const int most = count - edit.First;
    switch (random() % 4) {
    case 0:  // a key typed
        edit.Removed = edit.Inserted = edit.First < count ? 1 : 0;
        break;
    case 1:  // lines pasted
        edit.Inserted = 1 + static_cast<int>(random() % 300);
        break;
    case 2:  // lines deleted
        edit.Removed = most == 0 ? 0 : 1 + static_cast<int>(random() % static_cast<uint32_t>(std::min(most, 300)));
        break;
    default:  // a selection replaced
        edit.Removed = most == 0 ? 0 : static_cast<int>(random() % static_cast<uint32_t>(std::min(most, 20) + 1));
        edit.Inserted = static_cast<int>(random() % 20);
        break;
    }
    std::vector<std::string> inserted;
    for (int i = 0; i < edit.Inserted; ++i) inserted.push_back(RandomLine(random));
    text.Lines.erase(text.Lines.begin() + edit.First, text.Lines.begin() + edit.First + edit.Removed);
    text.Lines.insert(text.Lines.begin() + edit.First, inserted.begin(), inserted.end());
    return edit;
}

TEST(DocumentIndexTest, EditsKeepTheIndexAsAFreshReadingGivesIt) {
    constexpr uint32_t Seeds = 12;
    constexpr int Steps = 60;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        std::mt19937 random(seed);
        TVectorLines text = RandomDocument(random, 200 + static_cast<int>(random() % 1200));
        TDocumentIndex index = TDocumentIndex::Build(text);
        for (int step = 0; step < Steps; ++step) {
            const TDocumentIndex before = index;  // a copy shares pieces and must not see the edit
            const std::string beforeDump = Dump(before);
            // Up to a few edits before the next query: their splices of the structure wait.
            for (uint32_t edits = 1 + random() % 3; edits > 0; --edits) index.ReplaceLines(RandomEdit(random, text), text);
            const std::string incremental = Dump(index);
            const std::string fresh = Dump(TDocumentIndex::Build(text));
            ASSERT_TRUE(incremental == fresh) << "seed " << seed << ", step " << step << "\n" << FirstDifference(incremental, fresh);
            ASSERT_TRUE(Dump(before) == beforeDump) << "seed " << seed << ", step " << step << ": a copy changed";
        }
    }
}

TEST(DocumentIndexTest, EditsThatDoNotFitReadTheTextAgain) {
    TVectorLines text;
    text.Lines = {"a proc", "a endp"};
    TDocumentIndex index = TDocumentIndex::Build(text);
    text.Lines.push_back("b db 1");
    const TLineRangeEdit misfits[] = {{5, 1, 1}, {-1, 0, 1}, {0, 9, 1}, {0, 0, 0}, {1, 1, 0}};
    for (const TLineRangeEdit& edit : misfits) {
        index.ReplaceLines(edit, text);
        EXPECT_TRUE(Dump(index) == Dump(TDocumentIndex::Build(text))) << edit.First << " " << edit.Removed << " " << edit.Inserted;
    }
    text.Lines.clear();
    index.ReplaceLines({0, 3, 0}, text);
    EXPECT_EQ(index.LineCount(), 0);
    EXPECT_EQ(index.Structure()->Blocks.size(), 0u);
}

// An edit that would read too many lines is left to a worker: the index stays as it was.
TEST(DocumentIndexTest, EditsThatWouldReadTooMuchAreRefused) {
    TVectorLines text;
    for (int i = 0; i < 3000; ++i) text.Lines.push_back("\tmov ax, v" + std::to_string(i));
    TDocumentIndex index = TDocumentIndex::Build(text);
    const std::string before = Dump(index);
    text.Lines[10] = "comment *";  // every line below becomes a comment
    EXPECT_FALSE(index.ReplaceLines({10, 1, 1}, text, 1000));
    text.Lines[10] = "\tmov ax, v10";
    EXPECT_TRUE(Dump(index) == before);
    text.Lines.insert(text.Lines.begin() + 20, 2000, "\tnop");  // a large paste
    EXPECT_FALSE(index.ReplaceLines({20, 0, 2000}, text, 1000));
    EXPECT_TRUE(Dump(index) == before);
    text.Lines.erase(text.Lines.begin() + 20, text.Lines.begin() + 2020);
    text.Lines[10] = "\tmov bx, v10";  // a key typed
    EXPECT_TRUE(index.ReplaceLines({10, 1, 1}, text, 1000));
    EXPECT_TRUE(Dump(index) == Dump(TDocumentIndex::Build(text)));
}

TEST(DocumentIndexTest, ALineOfMegabytesIsReadLikeAnyOther) {
    TVectorLines text;
    std::string table = "table dw n0";
    for (int i = 1; i < 200000; ++i) table += ", n" + std::to_string(i);
    text.Lines = {"start:", table, "n199999 dw 0"};
    TDocumentIndex index = TDocumentIndex::Build(text);
    EXPECT_EQ(index.ItemsOn(1).size(), 200001u);
    const std::optional<TIndexItem> last = index.ItemAt(1, static_cast<int>(table.size()));
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->Name, "n199999");
    text.Lines[1] += "x";  // a key at the end of the long line
    index.ReplaceLines({1, 1, 1}, text);
    EXPECT_EQ(index.ItemAt(1, static_cast<int>(table.size()))->Name, "n199999x");
    EXPECT_EQ(index.ItemsOn(2).size(), 1u);
}

TEST(DocumentIndexTest, ThreadsReadAsOneDoes) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        TVectorLines text = RandomDocument(random, 3000 + static_cast<int>(random() % 4000));
        const std::string single = Dump(TDocumentIndex::Build(text));
        for (const int threads : {2, 3, 5}) {
            const std::string shared = Dump(TDocumentIndex::Build(text, threads));
            ASSERT_TRUE(shared == single) << "seed " << seed << ", threads " << threads << "\n" << FirstDifference(shared, single);
        }
    }
}

// A worker builds the index of the text as it was; the edits made meanwhile, combined into one,
// bring it to the text as it is.
TEST(DocumentIndexTest, EditsMadeWhileAWorkerBuildsReplayAsOne) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        TVectorLines text = RandomDocument(random, 100 + static_cast<int>(random() % 900));
        TDocumentIndex index = TDocumentIndex::Build(text);
        const std::vector<std::string> original = text.Lines;
        TLineRangeEdit combined = RandomEdit(random, text);
        const int edits = static_cast<int>(random() % 6);
        for (int i = 0; i < edits; ++i) combined = CombineLineEdits(combined, RandomEdit(random, text));
        // Outside the combined edit, the lines are the old ones.
        for (int line = 0; line < combined.First; ++line) ASSERT_EQ(text.Lines[static_cast<size_t>(line)], original[static_cast<size_t>(line)]);
        const int tail = static_cast<int>(original.size()) - combined.First - combined.Removed;
        ASSERT_EQ(text.LineCount(), combined.First + combined.Inserted + tail) << "seed " << seed;
        for (int i = 1; i <= tail; ++i) ASSERT_EQ(text.Lines[text.Lines.size() - static_cast<size_t>(i)], original[original.size() - static_cast<size_t>(i)]);
        index.ReplaceLines(combined, text);
        const std::string replayed = Dump(index);
        const std::string fresh = Dump(TDocumentIndex::Build(text));
        ASSERT_TRUE(replayed == fresh) << "seed " << seed << "\n" << FirstDifference(replayed, fresh);
    }
}

} // namespace
} // namespace korvel
