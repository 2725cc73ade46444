/*
 * Provides hover and completion from the reference for the editor. A hover reads the caret's line
 * together with the lines before it, finds the reference topic there through ReferenceTopicAt, and
 * shows its short article over the topic's span. Completion offers the reference's words that
 * start with the typed prefix, spelled in the letter case the nearby code uses. Each word is
 * ranked by where it is typed: at the start of a statement, after a name, or among operands. Both
 * get the catalogue's texts anew on each request through the texts source.
 */
#include "ReferenceAssists.h"

#include "BlankText.h"
#include "CaseHabit.h"
#include "ReferenceServiceCall.h"

#include <algorithm>

namespace korvel {

namespace {

// Where a word is being typed decides what is likely there.
enum class TPlace { Statement, AfterName, Operand };

// "mov a" gives Operand, because MOV is an instruction. "msg d" gives AfterName, because "msg" is
// neither an instruction nor a directive. A word that does not follow the first word directly is
// always an operand.
TPlace PlaceOf(const TReference& reference, std::string_view line, size_t wordStart) {
    const std::optional<TSourceSpan> statement = StatementWordOf(line);
    // A line with no statement word, or a word at the statement word's start, is the statement
    // itself.
    if (!statement || statement->Start == wordStart) return TPlace::Statement;
    // "msg d" or "main p": the second word after a name is where a directive goes.
    size_t after = statement->End;
    while (after < line.size() && IsBlank(line[after])) ++after;
    if (after != wordStart) return TPlace::Operand;
    const std::string_view first = line.substr(statement->Start, statement->End - statement->Start);
    for (const TReferenceEntry* entry : reference.FindAll(first)) {
        if (entry->Kind == TReferenceKind::Instruction || entry->Kind == TReferenceKind::Directive) {
            return TPlace::Operand;
        }
    }
    return TPlace::AfterName;
}

bool HasLetter(std::string_view word) {
    // Only ASCII letters count, so a word made only of symbols such as "+" or "<>" has none.
    return std::any_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Whether a directive is written after a name ("msg DB", "main PROC"), as its syntax shows.
bool TakesName(const TReferenceEntry& entry) {
    return std::any_of(entry.Syntax.begin(), entry.Syntax.end(), [](const std::string& syntax) {
        // The reference's syntax lines mark a leading name as "name " or, when it is optional,
        // "[name] ".
        return syntax.starts_with("name ") || syntax.starts_with("[name] ");
    });
}

// Lower first: at a statement's start instructions, then directives; after a name the directives
// written after names; among operands registers, operators, keywords and symbols.
int PriorityAt(TPlace place, const TReferenceEntry& entry) {
    const TReferenceKind kind = entry.Kind;
    const bool statementKind = kind == TReferenceKind::Instruction || kind == TReferenceKind::Directive;
    switch (place) {
    case TPlace::Statement: return kind == TReferenceKind::Instruction ? 0 : kind == TReferenceKind::Directive ? 1 : 2;
    case TPlace::AfterName: return kind == TReferenceKind::Directive && TakesName(entry) ? 0 : 1;
    case TPlace::Operand: return statementKind ? 1 : 0;
    }
    return 1;
}

} // namespace

std::optional<TReferenceTopic> ReferenceTopicInText(const TReference& reference, const TTextLines& lines, TTextPos pos,
                                                    TPlaceKind place) {
    // A line outside the text gives no topic.
    if (pos.Line < 0 || pos.Line >= lines.Count()) return std::nullopt;
    // Up to kServiceLinesLookedBack earlier lines are passed with the caret's line last, so that
    // the code before an INT, such as a MOV to AH, can choose the function. Near the top of the
    // text, fewer lines are passed.
    const int first = std::max(0, pos.Line - static_cast<int>(kServiceLinesLookedBack));
    std::vector<std::string_view> block;
    for (int line = first; line <= pos.Line; ++line) block.push_back(lines[line]);
    return ReferenceTopicAt(reference, block, static_cast<size_t>(pos.Byte), place);
}

TReferenceHover::TReferenceHover(TReferenceLibrary& library, TArticleTextsSource texts)
    : library_(library), texts_(std::move(texts)) {}

std::optional<THoverSection> TReferenceHover::HoverAt(const THoverRequest& request) {
    const TReference& reference = library_.Reference();
    const std::optional<TReferenceTopic> topic =
        ReferenceTopicInText(reference, request.Lines, request.Pos, TPlaceKind::Character);
    if (!topic) return std::nullopt;
    const int line = request.Pos.Line;
    // The hovered range covers the topic's span on the caret's line.
    return THoverSection{ShortTopicArticle(reference, *topic, texts_()),
                         {{line, static_cast<int>(topic->Span.Start)}, {line, static_cast<int>(topic->Span.End)}}};
}

TReferenceCompletions::TReferenceCompletions(TReferenceLibrary& library, TArticleTextsSource texts)
    : library_(library), texts_(std::move(texts)) {}

void TReferenceCompletions::AddCompletions(const TCompletionRequest& request, std::vector<TCompletionItem>& items) {
    // Numbers are typed, not completed.
    if (!request.Prefix.empty() && request.Prefix.front() >= '0' && request.Prefix.front() <= '9') return;
    const TReference& reference = library_.Reference();
    const std::vector<TReferenceWord> words = reference.WordsStartingWith(request.Prefix);
    if (words.empty()) return;

    const TArticleTexts texts = texts_();
    const int line = request.Caret.Line;
    const TPlace place = PlaceOf(reference, request.Lines[line], static_cast<size_t>(request.WordStart.Byte));
    // The case of mnemonics near the line is used first, then the case of the prefix, and lower
    // case when neither tells.
    const TLetterCase letterCase = MnemonicCaseNear(reference, request.Lines, line)
                                       .value_or(LetterCaseOf(request.Prefix).value_or(TLetterCase::Lower));
    for (const TReferenceWord& word : words) {
        const TReferenceKind kind = word.Entry->Kind;
        // Flags are not written in code, and "+" or "<>" is quicker typed than chosen.
        if (kind == TReferenceKind::Flag || kind == TReferenceKind::Service || !HasLetter(word.Word)) continue;
        items.push_back({InLetterCase(word.Word, letterCase), texts.KindName(kind), texts.Of(*word.Entry).Title,
                         PriorityAt(place, *word.Entry)});
    }
}

} // namespace korvel
