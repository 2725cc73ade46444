// DOS's memory blocks (INT 21h functions 48h, 49h, 4Ah): a chain of memory control blocks in
// conventional memory, each a paragraph before its block: 'M' (or 'Z' for the last), the owner's
// PSP (0 for a free block) and the block's size in paragraphs. The chain lives in the program's
// memory, where a program may overwrite it; a chain that no longer holds together is reported as
// DOS does (error 7), never followed out of conventional memory.
#pragma once

#include "DosErrors.h"
#include "DosMemory.h"

#include <cstdint>

namespace korvel {

struct TArenaResult {
    TDosError Error = TDosError::None;
    uint16_t Segment = 0;  // the block (the paragraph after its control block)
    uint16_t Largest = 0;  // for NotEnoughMemory: the most paragraphs there would have been
};

class TMemoryArena {
public:
    // The chain runs from the control block at `first` to the end of conventional memory.
    TMemoryArena(TDosMemory& memory, uint16_t first);

    // One free block of all the memory.
    void Reset();

    // First fit, as DOS allocates by default.
    TArenaResult Allocate(uint16_t paragraphs, uint16_t owner);
    TDosError Free(uint16_t segment);
    // A block that cannot grow as asked grows as far as it can, as DOS's own does, and the
    // result says how far that was.
    TArenaResult Resize(uint16_t segment, uint16_t paragraphs);
    // The free paragraphs of the largest free block.
    uint16_t LargestFree() const;

private:
    struct TBlock {
        uint16_t Control = 0; // the control block's segment
        bool Last = false;
        uint16_t Owner = 0;
        uint16_t Size = 0;
        uint16_t Segment() const { return static_cast<uint16_t>(Control + 1); }
        uint32_t Next() const { return static_cast<uint32_t>(Control) + 1 + Size; }
    };

    bool Read(uint16_t control, TBlock& block) const;
    void Write(const TBlock& block);
    // Joins every free block with the free blocks after it; false when the chain is broken.
    bool JoinFreeBlocks();
    // Cuts `block` to `paragraphs`, making the rest a free block.
    void Split(TBlock& block, uint16_t paragraphs);

    TDosMemory& memory_;
    uint16_t first_;
};

} // namespace korvel
