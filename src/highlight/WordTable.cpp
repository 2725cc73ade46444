#include "WordTable.h"

#include <algorithm>
#include <utility>

namespace korvel {

void TWordTable::Add(std::string_view word, const TRuleSymbol* symbol) {
    if (word.empty() || symbol == nullptr) return;
    // At most half full, so that a word that is not there is soon found missing.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    // Found is read with eight bytes to spare; the words are kept padded likewise.
    std::string padded(word);
    padded.resize(word.size() + 8, '\0');
    const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
    if (Find(bytes, word.size()) != nullptr) return;
    const uint64_t head = Head(bytes, word.size());
    const uint64_t tail = word.size() > 8 ? Load8(bytes + word.size() - 8) : 0;
    size_t slot = SlotOf(head, tail, word.size());
    while (slots_[slot].Symbol != nullptr) slot = (slot + 1) & mask_;
    slots_[slot] = {head, static_cast<uint32_t>(word.size()), static_cast<uint32_t>(texts_.size()), symbol};
    texts_ += word;
    ++count_;
    longest_ = std::max(longest_, word.size());
}

void TWordTable::Grow() {
    std::vector<TSlot> old = std::exchange(slots_, std::vector<TSlot>(std::max<size_t>(16, 2 * slots_.size())));
    mask_ = slots_.size() - 1;
    for (const TSlot& entry : old) {
        if (entry.Symbol == nullptr) continue;
        std::string padded = texts_.substr(entry.TextAt, entry.Length);
        padded.resize(entry.Length + 8u, '\0');
        const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
        const uint64_t tail = entry.Length > 8 ? Load8(bytes + entry.Length - 8) : 0;
        size_t slot = SlotOf(entry.Head, tail, entry.Length);
        while (slots_[slot].Symbol != nullptr) slot = (slot + 1) & mask_;
        slots_[slot] = entry;
    }
}

} // namespace korvel
