// One symbol of a range: a keyword, or the text that opens or closes a range.
#pragma once

#include "HighlighterAttributes.h"

#include <cstdint>
#include <string>
#include <utility>

namespace korvel {

class TRuleRange;

// How a symbol decides whether it matches, given the character after it.
using TTermMode = uint8_t;
// Preparation decides: any-term when the symbol's last character is a delimiter, else need-term.
constexpr TTermMode tmAuto = 0;
// Matches whatever follows.
constexpr TTermMode tmAnyTerm = 1;
// Matches only when a delimiter (the end of the line included) follows.
constexpr TTermMode tmNeedTerm = 2;

class TRuleSymbol {
public:
    TRuleSymbol(std::string text, THighlighterAttributes* attributes)
        : Attributes(attributes), Text(std::move(text)) {}
    TRuleSymbol(const TRuleSymbol&) = delete;
    TRuleSymbol& operator=(const TRuleSymbol&) = delete;

    // The colours of a token with this symbol; not owned.
    THighlighterAttributes* Attributes = nullptr;
    // The sub-range this symbol opens; set by preparation.
    TRuleRange* OpensRange = nullptr;
    TTermMode TermMode = tmAuto;
    std::string Text;
    // For a listing that shows only what tokens look like: the number it gave the look of the
    // symbol's colours, or -1. Kept here so that a listing finds it with every token at hand;
    // the scan never reads it.
    mutable int32_t ListingLook = -1;
};

} // namespace korvel
