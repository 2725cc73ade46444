#include "CaseHabit.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "SourceWords.h"

namespace korvel {

namespace {

bool IsMnemonic(const TReference& reference, std::string_view word, bool directivesOnly) {
    for (const TReferenceEntry* entry : reference.FindAll(word)) {
        if (entry->Kind == TReferenceKind::Directive) return true;
        if (!directivesOnly && entry->Kind == TReferenceKind::Instruction) return true;
    }
    return false;
}

// The line's instruction or directive: its statement word, or the directive after a name
// ("msg db", "main proc").
std::string_view MnemonicOf(const TReference& reference, std::string_view line) {
    const std::optional<TSourceSpan> first = StatementWordOf(line);
    if (!first) return {};
    const std::string_view word = line.substr(first->Start, first->End - first->Start);
    if (IsMnemonic(reference, word, false)) return word;
    size_t start = first->End;
    while (start < line.size() && IsBlank(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && IsSourceWordCharacter(line[end])) ++end;
    const std::string_view second = line.substr(start, end - start);
    return !second.empty() && IsMnemonic(reference, second, true) ? second : std::string_view();
}

} // namespace

std::optional<TLetterCase> LetterCaseOf(std::string_view word) {
    bool upper = false;
    bool lower = false;
    for (const char c : word) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    if (upper == lower) return std::nullopt;
    return upper ? TLetterCase::Upper : TLetterCase::Lower;
}

std::optional<TLetterCase> MnemonicCaseNear(const TReference& reference, const TTextLines& lines, int line) {
    int upper = 0;
    int lower = 0;
    // Outwards from the line, one line above, then one below, so that the nearest code counts.
    for (int distance = 1; distance <= kHabitLinesLookedAt / 2 && upper + lower < kHabitWordsCounted; ++distance) {
        for (const int at : {line - distance, line + distance}) {
            if (at < 0 || at >= lines.Count()) continue;
            if (const std::optional<TLetterCase> found = LetterCaseOf(MnemonicOf(reference, lines[at]))) {
                ++(*found == TLetterCase::Upper ? upper : lower);
            }
        }
    }
    if (upper == lower) return std::nullopt;
    return upper > lower ? TLetterCase::Upper : TLetterCase::Lower;
}

std::string InLetterCase(std::string_view word, TLetterCase letterCase) {
    std::string text(word);
    for (char& c : text) {
        if (letterCase == TLetterCase::Upper) {
            c = AsciiUpper(c);
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace korvel
