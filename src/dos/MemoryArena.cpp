#include "MemoryArena.h"

#include <algorithm>

namespace korvel {

TMemoryArena::TMemoryArena(TDosMemory& memory, uint16_t first) : memory_(memory), first_(first) {}

void TMemoryArena::Reset() {
    Write(TBlock{first_, true, 0, static_cast<uint16_t>(ConventionalEndSegment - first_ - 1)});
}

bool TMemoryArena::Read(uint16_t control, TBlock& block) const {
    const uint32_t address = Linear(control, 0);
    const uint8_t mark = memory_.Byte(address);
    if (mark != 'M' && mark != 'Z') return false;
    block.Control = control;
    block.Last = mark == 'Z';
    block.Owner = memory_.Word(address + 1);
    block.Size = memory_.Word(address + 3);
    return block.Next() <= ConventionalEndSegment && (!block.Last || block.Next() == ConventionalEndSegment);
}

void TMemoryArena::Write(const TBlock& block) {
    const uint32_t address = Linear(block.Control, 0);
    memory_.SetByte(address, block.Last ? 'Z' : 'M');
    memory_.SetWord(address + 1, block.Owner);
    memory_.SetWord(address + 3, block.Size);
}

bool TMemoryArena::JoinFreeBlocks() {
    // Each step moves forward or joins two blocks, so the walk ends.
    TBlock block;
    uint16_t control = first_;
    for (;;) {
        if (!Read(control, block)) return false;
        if (block.Last) return true;
        TBlock next;
        if (!Read(static_cast<uint16_t>(block.Next()), next)) return false;
        if (block.Owner == 0 && next.Owner == 0) {
            block.Size = static_cast<uint16_t>(block.Size + 1 + next.Size);
            block.Last = next.Last;
            Write(block);
            continue;
        }
        control = static_cast<uint16_t>(block.Next());
    }
}

void TMemoryArena::Split(TBlock& block, uint16_t paragraphs) {
    if (block.Size <= paragraphs) return;
    const TBlock rest{static_cast<uint16_t>(block.Control + 1 + paragraphs), block.Last, 0,
                      static_cast<uint16_t>(block.Size - paragraphs - 1)};
    block.Size = paragraphs;
    block.Last = false;
    Write(rest);
    Write(block);
}

TArenaResult TMemoryArena::Allocate(uint16_t paragraphs, uint16_t owner) {
    if (!JoinFreeBlocks()) return {TDosError::ArenaTrashed};
    uint16_t largest = 0;
    TBlock block;
    for (uint16_t control = first_; Read(control, block); control = static_cast<uint16_t>(block.Next())) {
        if (block.Owner == 0) {
            if (block.Size >= paragraphs) {
                Split(block, paragraphs);
                block.Owner = owner;
                Write(block);
                return {TDosError::None, block.Segment()};
            }
            largest = std::max(largest, block.Size);
        }
        if (block.Last) return {TDosError::NotEnoughMemory, 0, largest};
    }
    return {TDosError::ArenaTrashed};
}

TDosError TMemoryArena::Free(uint16_t segment) {
    TBlock block;
    for (uint16_t control = first_; Read(control, block); control = static_cast<uint16_t>(block.Next())) {
        if (block.Segment() == segment) {
            block.Owner = 0;
            Write(block);
            return JoinFreeBlocks() ? TDosError::None : TDosError::ArenaTrashed;
        }
        if (block.Last) return TDosError::InvalidBlock;
    }
    return TDosError::ArenaTrashed;
}

TArenaResult TMemoryArena::Resize(uint16_t segment, uint16_t paragraphs) {
    if (!JoinFreeBlocks()) return {TDosError::ArenaTrashed};
    TBlock block;
    for (uint16_t control = first_; Read(control, block); control = static_cast<uint16_t>(block.Next())) {
        if (block.Segment() != segment) {
            if (block.Last) return {TDosError::InvalidBlock};
            continue;
        }
        TBlock next;
        if (!block.Last && block.Size < paragraphs && Read(static_cast<uint16_t>(block.Next()), next) && next.Owner == 0) {
            block.Size = static_cast<uint16_t>(block.Size + 1 + next.Size);
            block.Last = next.Last;
            Write(block);
        }
        if (block.Size < paragraphs) return {TDosError::NotEnoughMemory, segment, block.Size};
        Split(block, paragraphs);
        return {TDosError::None, segment};
    }
    return {TDosError::ArenaTrashed};
}

uint16_t TMemoryArena::LargestFree() const {
    uint16_t largest = 0;
    TBlock block;
    for (uint16_t control = first_; Read(control, block); control = static_cast<uint16_t>(block.Next())) {
        if (block.Owner == 0) largest = std::max(largest, block.Size);
        if (block.Last) break;
    }
    return largest;
}

} // namespace korvel
