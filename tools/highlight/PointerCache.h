// A small direct-mapped cache keyed by pointer, for what a listing looks up for every token (an
// attribute set's name or look): a slot per pointer hash, a miss overwrites the slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel {

template <typename TKey, typename TValue, size_t SlotCount = 256>
class TPointerCache {
    static_assert((SlotCount & (SlotCount - 1)) == 0, "a power of two");

public:
    // The value kept for `key` (not null), or nullptr.
    const TValue* Find(const TKey* key) const {
        const TSlot& slot = slots_[SlotOf(key)];
        return slot.Key == key ? &slot.Value : nullptr;
    }
    TValue& Store(const TKey* key) {
        TSlot& slot = slots_[SlotOf(key)];
        slot.Key = key;
        return slot.Value;
    }

private:
    struct TSlot {
        const TKey* Key = nullptr;
        TValue Value{};
    };

    static size_t SlotOf(const TKey* key) {
        // Fibonacci hashing: the high bits of the product mix every bit of the address.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * uint64_t{0x9E3779B97F4A7C15}) >> 32) &
               (SlotCount - 1);
    }

    std::array<TSlot, SlotCount> slots_{};
};

} // namespace korvel
