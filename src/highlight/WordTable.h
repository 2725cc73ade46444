// The symbols of a range's character trees whose tokens all run from a word character to the next
// delimiter (keywords and register names, mostly), found by the whole word. For such a tree the
// walk character by character ends at the word's end either on a symbol or on nothing, so the
// word's end can be found first, without the tree, and one look-up then answers its symbol.
#pragma once

#include "RuleSymbol.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TWordTable {
public:
    // Adds a converted word and the symbol a token of exactly that word has; a word added twice
    // keeps its first symbol.
    void Add(std::string_view word, const TRuleSymbol* symbol);

    // The symbol of the `length` converted bytes at `word`, or nullptr when no word added is those
    // bytes. Reads eight bytes from `word` whatever its length: the scan's line buffer has room
    // for sixteen bytes past its end.
    const TRuleSymbol* Find(const uint8_t* word, size_t length) const {
        if (length == 0 || length > longest_) return nullptr;
        const uint64_t head = Load8(word) & HeadMask(length);
        return slots_[Probe(head, length, word)].Symbol;
    }

private:
    struct TSlot {
        uint64_t Head = 0;  // the first eight bytes, those past the word's end as 0
        uint32_t Length = 0;
        uint32_t TextAt = 0;  // where the word is in texts_
        const TRuleSymbol* Symbol = nullptr;
    };

    static uint64_t Load8(const uint8_t* bytes) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    static uint64_t HeadMask(size_t length) { return length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1; }
    // The slot of the word of `length` bytes at `word`, whose head is `head`: its own, or the
    // empty one where it would go. Past the first eight bytes the word is read only to its end.
    size_t Probe(uint64_t head, size_t length, const uint8_t* word) const {
        const uint64_t tail = length > 8 ? Load8(word + length - 8) : 0;
        const uint64_t hash = (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ length;
        for (size_t slot = static_cast<size_t>(hash >> 40) & mask_;; slot = (slot + 1) & mask_) {
            const TSlot& entry = slots_[slot];
            if (entry.Symbol == nullptr) return slot;
            if (entry.Head == head && entry.Length == length &&
                (length <= 8 || std::memcmp(texts_.data() + entry.TextAt + 8, word + 8, length - 8) == 0)) {
                return slot;
            }
        }
    }
    // Where the word of `entry` goes, from its text in texts_.
    size_t ProbeFor(const TSlot& entry) const {
        return Probe(entry.Head, entry.Length, reinterpret_cast<const uint8_t*>(texts_.data()) + entry.TextAt);
    }
    void Grow();

    std::vector<TSlot> slots_ = std::vector<TSlot>(1);
    size_t mask_ = 0;
    size_t count_ = 0;
    size_t longest_ = 0;
    std::string texts_;
};

} // namespace korvel
