// Blocks as the index finds them on small sources (nested, unclosed, stray keywords, macro
// bodies, COMMENT blocks, both modes), the partner of each block keyword, and the matching of
// pieces with leftovers against one run over the whole text.
#include "BlockMatching.h"
#include "DocumentIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace korvel {
namespace {

const char* KindName(TBlockKind kind) {
    switch (kind) {
    case TBlockKind::Procedure: return "proc";
    case TBlockKind::Macro: return "macro";
    case TBlockKind::Repeat: return "repeat";
    case TBlockKind::Segment: return "segment";
    case TBlockKind::Structure: return "struc";
    case TBlockKind::Conditional: return "if";
    case TBlockKind::Comment: return "comment";
    }
    return "?";
}

std::string Describe(const std::vector<TBlock>& blocks) {
    std::string out;
    for (const TBlock& block : blocks) {
        if (!out.empty()) out += ", ";
        out += std::string(KindName(block.Kind)) + " " + std::to_string(block.Start) + "-" + std::to_string(block.End);
        for (const int middle : block.Middles) out += " /" + std::to_string(middle);
        if (!block.Closed) out += " unclosed";
    }
    return out;
}

std::string BlocksOf(const std::string& source) {
    const TBytesLineSource text(source);
    return Describe(TDocumentIndex::Build(text).Structure()->Blocks);
}

struct SourceCase {
    const char* source;
    const char* blocks;
};

TEST(BlockStructureTest, BlocksOfSmallSources) {
    const SourceCase cases[] = {
        {"main proc\n if DEBUG\n  mov ax, 1\n else\n  mov ax, 2\n endif\nmain endp", "proc 0-6, if 1-5 /3"},
        {"if A\nelseif B\nelse\nendif", "if 0-3 /1 /2"},
        {"point struc\nx dw ?\npoint ends\ncode segment\nstart:\ncode ends", "struc 0-2, segment 3-5"},
        {"m macro\n rept 3\n nop\n endm\nendm", "macro 0-4, repeat 1-3"},
        {"irp r, <ax, bx>\n push r\nendm\nwhile x\nendm", "repeat 0-2, repeat 3-4"},
        // A macro body is text: an ENDP in it ends no procedure outside.
        {"p proc\nm macro\n p endp\n endm\np endp", "proc 0-4, macro 1-3"},
        // A named ENDP ends its procedure; the one opened inside it is left unclosed.
        {"a proc\nb proc\na endp", "proc 0-2, proc 1-1 unclosed"},
        // Without a block of its name, ENDP ends the nearest procedure.
        {"a proc\nb endp", "proc 0-1"},
        {"a proc\n if X\n nop", "proc 0-2 unclosed, if 1-2 unclosed"},
        {"endp\nendif\na proc\na endp\nends\nelse", "proc 2-3"},
        {"comment *\na proc\n*\nb proc\nb endp", "comment 0-2, proc 3-4"},
        {"comment * one line *\na proc\na endp", "proc 1-2"},
        {"ideal\nproc main\nendp main\nstruc point\nends", "proc 1-2, struc 3-4"},
        {"s segment\n union\n a db ?\n ends\ns ends", "segment 0-4, struc 1-3"},
        {"", ""},
    };
    for (const SourceCase& c : cases) EXPECT_EQ(BlocksOf(c.source), c.blocks) << c.source;
}

TEST(BlockStructureTest, PartnersOfBlockKeywords) {
    const TBytesLineSource text("main proc\n if DEBUG\n  nop\n else\n  nop\n endif\nmain endp\nx proc\n nop");
    const TDocumentIndex index = TDocumentIndex::Build(text);
    const struct {
        int line;
        std::optional<int> partner;
    } cases[] = {{0, 6}, {6, 0}, {1, 3}, {3, 5}, {5, 1}, {2, std::nullopt}, {7, std::nullopt}, {8, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(index.PartnerLine(c.line), c.partner) << "line " << c.line;
}

// Random block keywords, matched in one run and in pieces with their leftovers matched after:
// the blocks must be the same, wherever the pieces are cut.
TEST(BlockStructureTest, PiecesWithLeftoversMatchAsTheWholeText) {
    const TBlockKind kinds[] = {TBlockKind::Procedure, TBlockKind::Macro, TBlockKind::Repeat, TBlockKind::Segment,
                                TBlockKind::Structure, TBlockKind::Conditional};
    const char* const names[] = {"", "a", "b", "A"};
    const auto sorted = [](std::vector<TBlock> blocks) {
        std::sort(blocks.begin(), blocks.end(), [](const TBlock& x, const TBlock& y) {
            return std::tie(x.Start, x.End, x.Kind) < std::tie(y.Start, y.End, y.Kind);
        });
        return Describe(blocks);
    };
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        std::mt19937 random(seed);
        const int lines = 1 + static_cast<int>(random() % 40);
        std::vector<TBlockEvent> events;
        for (int line = 0; line < lines; ++line) {
            if (random() % 4 == 0) continue;
            TBlockEvent event;
            event.Line = line;
            event.Edge = static_cast<TBlockEdge>(1 + random() % 3);
            event.Kind = kinds[random() % 6];
            event.Name = names[random() % 4];
            events.push_back(event);
        }
        TBlockMatcher whole(false);
        for (const TBlockEvent& event : events) whole.Add(event);
        whole.Finish(lines - 1);

        TBlockMatcher leftovers(false);
        std::vector<TBlock> pieced;
        size_t next = 0;
        for (int start = 0; start < lines;) {
            const int end = std::min(lines, start + 1 + static_cast<int>(random() % 8));
            TBlockMatcher piece(true);
            for (; next < events.size() && events[next].Line < end; ++next) piece.Add(events[next]);
            piece.Finish(end - 1);
            pieced.insert(pieced.end(), piece.Blocks().begin(), piece.Blocks().end());
            for (TBlockEvent& event : piece.Leftovers()) leftovers.Add(std::move(event));
            start = end;
        }
        leftovers.Finish(lines - 1);
        pieced.insert(pieced.end(), leftovers.Blocks().begin(), leftovers.Blocks().end());
        ASSERT_EQ(sorted(pieced), sorted(whole.Blocks())) << "seed " << seed;
    }
}

} // namespace
} // namespace korvel
