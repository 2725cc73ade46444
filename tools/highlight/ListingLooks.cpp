#include "ListingLooks.h"

#include "RulePaths.h"

#include <utility>

namespace korvel {

namespace {

uint64_t Packed(const std::optional<TRgb>& color) {
    return color ? (uint64_t{1} << 24 | uint64_t{color->Red} << 16 | uint64_t{color->Green} << 8 | color->Blue) : 0;
}

} // namespace

uint32_t TLook::BlankKey() const {
    return static_cast<uint32_t>(Packed(Background) << 4 | (Style & (fsUnderline | fsStrikeOut)));
}

TLook OwnLook(const THighlighterAttributes& attributes) {
    return {ResolveColor(attributes.Foreground), ResolveColor(attributes.Background), attributes.Style};
}

TLookTable::TLookTable(const TRuleRange& root, TLookOfAttributes lookOf)
    : lookOf_(std::move(lookOf)), looks_{TLook{}}, blankKeys_{TLook{}.BlankKey()}, numbers_{{0, Plain}} {
    ForEachRange(root, [this](const TRuleRange& range) {
        Intern(range.DefaultAttri);
        Intern(range.NumberAttri);
        for (size_t group = 0; group < range.SymbolGroupCount(); ++group) Intern(*range.SymbolGroupAt(group).Attributes);
    });
    treeCount_ = Count();
}

int TLookTable::Intern(const THighlighterAttributes& attributes) {
    const TLook look = lookOf_(attributes);
    const uint64_t key = Packed(look.Foreground) << 33 | Packed(look.Background) << 8 | look.Style;
    const auto [entry, added] = numbers_.try_emplace(key, Count());
    if (added) {
        looks_.push_back(look);
        blankKeys_.push_back(look.BlankKey());
    }
    return entry->second;
}

void TLookTable::NoteLooks(const TRuleRange& root) {
    ForEachRange(root, [this](const TRuleRange& range) {
        const auto note = [this](const TRuleSymbol* symbol) {
            if (symbol != nullptr) symbol->ListingLook = Of(symbol->Attributes);
        };
        for (size_t index = 0; index < range.SymbolCount(); ++index) note(&range.SymbolAt(index));
        note(range.DefaultSymbol());
        if (range.TermSymbols() != nullptr) note(&range.TermSymbols()->Symbol);
        if (range.NumberSymbols() != nullptr) note(&range.NumberSymbols()->Symbol);
    });
}

int TLookTable::Cache(const THighlighterAttributes* attributes) {
    const int look = Intern(*attributes);
    cache_.Store(attributes) = look;
    return look;
}

} // namespace korvel
