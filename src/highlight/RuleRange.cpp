#include "RuleRange.h"

#include <cstring>
#include <utility>

namespace korvel {

TRuleRange::TRuleRange(std::string openText, std::string closeText)
    : CloseSymbol(std::move(closeText), nullptr), OpenSymbol(std::move(openText), nullptr) {}

TRuleRange::~TRuleRange() {
    ReleaseSubRanges();
}

void TRuleRange::ReleaseSubRanges() {
    // Each range is detached from its sub-ranges before it is destroyed, so no destructor
    // reaches further than one level.
    std::vector<std::unique_ptr<TRuleRange>> pending = std::move(ranges_);
    ranges_.clear();
    while (!pending.empty()) {
        std::unique_ptr<TRuleRange> range = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TRuleRange>& subRange : range->ranges_) pending.push_back(std::move(subRange));
        range->ranges_.clear();
    }
}

std::string TRuleRange::ConvertString(std::string_view text) const {
    std::string converted(text.size(), '\0');
    ConvertInto(text.data(), text.size(), reinterpret_cast<uint8_t*>(converted.data()));
    return converted;
}

void TRuleRange::ConvertInto(const char* text, size_t length, uint8_t* out) const {
    if (caseSensitive_ || length < 16) {
        if (length > 0) std::memcpy(out, text, length);
        if (!caseSensitive_) {
            for (size_t i = 0; i < length; ++i) out[i] = UpperCase(out[i]);
        }
        return;
    }
    for (size_t at = 0; at + 16 <= length; at += 16) UpperCase16(text + at, out + at);
    // The last sixteen bytes again, overlapping: converting a byte twice gives the same byte.
    UpperCase16(text + length - 16, out + length - 16);
}

void TRuleRange::AddRange(std::unique_ptr<TRuleRange> range) {
    ranges_.push_back(std::move(range));
}

void TRuleRange::AddSymbolGroup(std::unique_ptr<TRuleSymbolGroup> group) {
    symbolGroups_.push_back(std::move(group));
}

THighlighterAttributes* TRuleRange::AddAttribute(std::string name) {
    groupAttributes_.push_back(std::make_unique<THighlighterAttributes>(std::move(name)));
    return groupAttributes_.back().get();
}

void TRuleRange::Clear() {
    Unprepare();
    ReleaseSubRanges();
    symbolIndex_.clear();
    symbols_.clear();
    closingSymbol_ = nullptr;
    symbolGroups_.clear();
    groupAttributes_.clear();
}

TRuleSymbol* TRuleRange::FindSymbol(std::string_view text) const {
    const auto found = symbolIndex_.find(text);
    return found == symbolIndex_.end() ? nullptr : symbols_[found->second].get();
}

TRuleSymbol* TRuleRange::AddSymbol(std::unique_ptr<TRuleSymbol> symbol) {
    TRuleSymbol* added = symbol.get();
    const auto found = symbolIndex_.find(symbol->Text);
    if (found == symbolIndex_.end()) {
        symbols_.push_back(std::move(symbol));
        symbolIndex_.emplace(added->Text, symbols_.size() - 1);
        return added;
    }
    // The replacement takes the old symbol's place in the list rather than going to its end:
    // the list is sorted before its order is used, and this keeps long lists of repeated
    // keywords linear.
    const size_t index = found->second;
    auto indexEntry = symbolIndex_.extract(found);
    // A keyword that repeats this range's close text takes over the closing.
    if (closingSymbol_ == symbols_[index].get()) closingSymbol_ = added;
    symbols_[index] = std::move(symbol);
    indexEntry.key() = added->Text;
    symbolIndex_.insert(std::move(indexEntry));
    return added;
}

} // namespace korvel
