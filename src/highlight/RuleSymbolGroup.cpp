/*
 * Builds a keyword group from text split into keywords, with shared attributes.
 */
#include "RuleSymbolGroup.h"

#include "LineSplitting.h"

namespace korvel {

TRuleSymbolGroup::TRuleSymbolGroup(std::string_view keywords, THighlighterAttributes* attributes)
    : Attributes(attributes), Keywords(StringListFromText(keywords)) {}

} // namespace korvel
