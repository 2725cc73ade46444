// DOS's chain of memory blocks: first fit, splitting and joining, growing as far as there is
// room, and a chain a program has overwritten reported as DOS reports it, never followed.
#include "MemoryArena.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr uint16_t First = 0x0100;
constexpr uint16_t All = ConventionalEndSegment - First - 1;

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { arena_.Reset(); }

    TDosMemory memory_;
    TMemoryArena arena_{memory_, First};
};

TEST_F(ArenaTest, BlocksAreTakenFirstFitAndFreedBlocksJoin) {
    const TArenaResult a = arena_.Allocate(0x10, 8);
    const TArenaResult b = arena_.Allocate(0x20, 8);
    const TArenaResult c = arena_.Allocate(0x10, 8);
    ASSERT_EQ(a.Error, TDosError::None);
    EXPECT_EQ(a.Segment, First + 1);
    EXPECT_EQ(b.Segment, a.Segment + 0x11);
    EXPECT_EQ(c.Segment, b.Segment + 0x21);
    EXPECT_EQ(memory_.Byte(Linear(c.Segment - 1, 0)), 'M');
    EXPECT_EQ(memory_.Word(Linear(c.Segment - 1, 1)), 8); // the owner

    EXPECT_EQ(arena_.Free(b.Segment), TDosError::None);
    EXPECT_EQ(arena_.Allocate(0x08, 9).Segment, b.Segment); // the first block that fits
    EXPECT_EQ(arena_.Free(a.Segment), TDosError::None);
    EXPECT_EQ(arena_.Free(c.Segment), TDosError::None);
    EXPECT_EQ(arena_.Free(b.Segment), TDosError::None);
    EXPECT_EQ(arena_.LargestFree(), All); // all joined again
    EXPECT_EQ(arena_.Free(0x1234), TDosError::InvalidBlock);
}

TEST_F(ArenaTest, TooMuchFailsWithTheLargestBlockAndResizingGrowsAsFarAsItCan) {
    const TArenaResult whole = arena_.Allocate(0xFFFF, 8);
    EXPECT_EQ(whole.Error, TDosError::NotEnoughMemory);
    EXPECT_EQ(whole.Largest, All);

    const TArenaResult a = arena_.Allocate(0x100, 8);
    const TArenaResult b = arena_.Allocate(0x100, 8);
    EXPECT_EQ(arena_.Resize(a.Segment, 0x200).Error, TDosError::NotEnoughMemory); // b is in the way
    EXPECT_EQ(arena_.Resize(a.Segment, 0x80).Error, TDosError::None);
    EXPECT_EQ(arena_.Resize(a.Segment, 0x100).Error, TDosError::None);          // into its own freed tail
    const TArenaResult grown = arena_.Resize(b.Segment, 0xFFFF);
    EXPECT_EQ(grown.Error, TDosError::NotEnoughMemory);
    EXPECT_EQ(grown.Largest, All - 0x101);
    EXPECT_EQ(arena_.LargestFree(), 0); // DOS made it as large as it could
    EXPECT_EQ(arena_.Resize(b.Segment, 0x10).Error, TDosError::None);
    EXPECT_EQ(arena_.Resize(0x2000, 0x10).Error, TDosError::InvalidBlock);
}

TEST_F(ArenaTest, AnOverwrittenChainIsReportedNotFollowed) {
    const TArenaResult a = arena_.Allocate(0x10, 8);
    const TArenaResult b = arena_.Allocate(0x10, 8);
    struct TDamage {
        const char* What;
        uint16_t Control;
        uint32_t Offset;
        uint16_t Value;
    };
    const TDamage damages[] = {
        {"a mark that is neither M nor Z", static_cast<uint16_t>(b.Segment - 1), 0, 'X'},
        {"a size past the end of memory", static_cast<uint16_t>(a.Segment - 1), 3, 0xF000},
        {"a size that loops back", static_cast<uint16_t>(a.Segment - 1), 3, 0xFFFF},
    };
    for (const TDamage& damage : damages) {
        SetUp();
        arena_.Allocate(0x10, 8);
        arena_.Allocate(0x10, 8);
        if (damage.Offset == 0) {
            memory_.SetByte(Linear(damage.Control, 0), static_cast<uint8_t>(damage.Value));
        } else {
            memory_.SetWord(Linear(damage.Control, static_cast<uint16_t>(damage.Offset)), damage.Value);
        }
        EXPECT_EQ(arena_.Allocate(0x10, 8).Error, TDosError::ArenaTrashed) << damage.What;
        EXPECT_EQ(arena_.Free(b.Segment), TDosError::ArenaTrashed) << damage.What;
        EXPECT_EQ(arena_.Resize(b.Segment, 1).Error, TDosError::ArenaTrashed) << damage.What;
    }
}

} // namespace
} // namespace korvel
