// How the value texts of a rules file are read: entities, booleans, integers, colours, styles.
#pragma once

#include "CharSet.h"
#include "HighlighterAttributes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

// Decodes "&lt;", "&gt;", "&qt;" (a double quote) and "&amp;", once; any other '&' stands for
// itself.
std::string DecodeEntities(std::string_view raw);

// True only for "true" in any letter case, with nothing around it.
bool ParseRulesBoolean(std::string_view value);

// A 32-bit integer in the shared integer syntax; anything malformed or out of range is 0.
int32_t ParseRulesInteger(std::string_view value);

inline TColor ParseRulesColor(std::string_view value) {
    return ParseRulesInteger(value);
}

// The styles whose capital letter occurs anywhere: B bold, I italic, U underline, S strike-out.
TFontStyles ParseRulesStyle(std::string_view value);

inline TCharSet ParseRulesCharSet(std::string_view value) {
    return TCharSet::Of(value);
}

} // namespace korvel
