#include "WordTable.h"

#include <algorithm>
#include <utility>

namespace korvel {

void TWordTable::Add(std::string_view word, const TRuleSymbol* symbol) {
    if (word.empty() || symbol == nullptr) return;
    // At most half full, so that a word that is not there is soon found missing.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    TSlot entry{0, static_cast<uint32_t>(word.size()), static_cast<uint32_t>(texts_.size()), symbol};
    std::memcpy(&entry.Head, word.data(), std::min<size_t>(word.size(), sizeof entry.Head));
    // The word goes into texts_ first, so that probing reads it from there; it comes off again
    // when it was there already.
    texts_ += word;
    TSlot& slot = slots_[ProbeFor(entry)];
    if (slot.Symbol != nullptr) {
        texts_.resize(entry.TextAt);
        return;
    }
    slot = entry;
    ++count_;
    longest_ = std::max(longest_, word.size());
}

void TWordTable::Grow() {
    std::vector<TSlot> old = std::exchange(slots_, std::vector<TSlot>(std::max<size_t>(16, 2 * slots_.size())));
    mask_ = slots_.size() - 1;
    for (const TSlot& entry : old) {
        if (entry.Symbol != nullptr) slots_[ProbeFor(entry)] = entry;
    }
}

} // namespace korvel
