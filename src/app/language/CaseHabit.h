// The letter case a document writes its instructions and directives in (MOV AX, BX or
// mov ax, bx), so that the words completion offers follow the user's habit.
#pragma once

#include "Reference.h"
#include "TextLines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

enum class TLetterCase : uint8_t { Lower, Upper };

// How many instructions and directives settle the habit, and how far from the caret's line they
// are looked for: enough to tell, and few enough for every key of a file of a million lines.
inline constexpr int kHabitWordsCounted = 24;
inline constexpr int kHabitLinesLookedAt = 400;

// The case most of the instructions and directives nearest to `line` are written in (the line
// itself left out: its word is being typed); nothing when they show none.
std::optional<TLetterCase> MnemonicCaseNear(const TReference& reference, const TTextLines& lines, int line);
// The case of a word whose letters are all of one case; nothing for mixed case or no letters.
std::optional<TLetterCase> LetterCaseOf(std::string_view word);
std::string InLetterCase(std::string_view word, TLetterCase letterCase);

} // namespace korvel
