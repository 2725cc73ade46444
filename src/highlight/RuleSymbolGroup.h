// A keyword group of a range: its words share one attribute set.
#pragma once

#include "HighlighterAttributes.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TRuleSymbolGroup {
public:
    // `keywords` is split into lines, one keyword a line; an empty text gives none.
    TRuleSymbolGroup(std::string_view keywords, THighlighterAttributes* attributes);
    TRuleSymbolGroup(const TRuleSymbolGroup&) = delete;
    TRuleSymbolGroup& operator=(const TRuleSymbolGroup&) = delete;

    // Owned by the same range's GroupAttributes, not by the group.
    THighlighterAttributes* Attributes = nullptr;
    std::vector<std::string> Keywords;
    std::string Name;
};

} // namespace korvel
