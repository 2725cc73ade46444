// What a token looks like in a coloured listing: its colours as red, green and blue, and its font
// style. Attribute sets that look the same share one look, so that a listing changes colour only
// where the look changes.
#pragma once

#include "HighlighterAttributes.h"
#include "PointerCache.h"
#include "RuleRange.h"
#include "SystemColors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvel {

struct TLook {
    std::optional<TRgb> Foreground;
    std::optional<TRgb> Background;
    TFontStyles Style = 0;

    bool operator==(const TLook&) const = default;
    bool IsPlain() const { return !Foreground && !Background && Style == 0; }
    // Blanks (spaces and tabs) show only the background and the lines drawn under and through
    // text: looks with equal keys show blanks the same.
    uint32_t BlankKey() const;
};

// How an attribute set looks in a listing. OwnLook: its own colours, system colours as on the usual
// light desktop; a program shows them in its theme's colours instead.
using TLookOfAttributes = std::function<TLook(const THighlighterAttributes&)>;
TLook OwnLook(const THighlighterAttributes& attributes);

class TLookTable {
public:
    static constexpr int Plain = 0;

    // Numbers the looks of every attribute set of the tree, in tree order; look 0 is the plain
    // look (the terminal's or the page's own colours), whether any set has it or not.
    explicit TLookTable(const TRuleRange& root, TLookOfAttributes lookOf = OwnLook);

    // The look of an attribute set; a set from outside the tree gets a number of its own.
    int Of(const THighlighterAttributes* attributes) {
        if (attributes == nullptr) return Plain;
        if (const int* look = cache_.Find(attributes)) return *look;
        return Cache(attributes);
    }
    // The look of a token's symbol: the one noted on it by NoteLooks, or else of its attributes.
    int OfSymbol(const TRuleSymbol& symbol) {
        return symbol.ListingLook >= 0 ? symbol.ListingLook : Of(symbol.Attributes);
    }
    // Notes on every symbol of the tree that a scan can give the look of its attributes.
    void NoteLooks(const TRuleRange& root);
    const TLook& Look(int index) const { return looks_[static_cast<size_t>(index)]; }
    bool SameOnBlanks(int first, int second) const {
        return blankKeys_[static_cast<size_t>(first)] == blankKeys_[static_cast<size_t>(second)];
    }
    int Count() const { return static_cast<int>(looks_.size()); }
    // How many looks the tree gave, before any set from outside it.
    int TreeCount() const { return treeCount_; }

private:
    int Cache(const THighlighterAttributes* attributes);
    int Intern(const THighlighterAttributes& attributes);

    TLookOfAttributes lookOf_;
    std::vector<TLook> looks_;
    std::vector<uint32_t> blankKeys_;
    std::unordered_map<uint64_t, int> numbers_;  // by the look packed into one number
    int treeCount_ = 0;
    TPointerCache<THighlighterAttributes, int> cache_;
};

} // namespace korvel
