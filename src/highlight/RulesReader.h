// The reader of rules files: a small tag language of 36 element names, one quoted value per tag,
// four character entities, and values that fit on one line. One forward pass builds the rules
// tree as it goes and stops at the first error, whose message carries a line number counted
// from 0 (only CR counts as a line break).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel {

class TRuleHighlighter;

// A rules file the reader rejects; the message is the one the user sees.
class RulesFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads `text` into the highlighter's rules tree and Info, adding to what is there (callers clear
// the tree first). The text ends at its first NUL. Throws RulesFileError; what was read up to
// the error stays in the tree.
void ReadRules(std::string_view text, TRuleHighlighter& highlighter);

} // namespace korvel
