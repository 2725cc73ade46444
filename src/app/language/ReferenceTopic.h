// What the language reference says about a place of the source: the entry of the word there (an
// instruction, a directive, a register, an operator...), or on an INT line the DOS or BIOS
// function the code before it selects, or the list of that interrupt's functions when the code
// does not tell. The hover, F1 and the help panel all ask this.
#pragma once

#include "Reference.h"
#include "SourceWords.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvel {

struct TReferenceTopic {
    const TReferenceEntry* Entry = nullptr; // null for a list of an interrupt's functions
    uint8_t Interrupt = 0;                  // the list's interrupt
    std::optional<uint8_t> Ah;              // the list's: AH as the code sets it, when known
    TSourceSpan Span;                       // the bytes of the line it speaks of
};

// What a place of a line is: the character the mouse rests on, or a caret between characters,
// which also touches the word that ends just before it.
enum class TPlaceKind : uint8_t { Character, Caret };

// The topic at `byte` of the last of `lines`; the lines before it tell an INT's function (the
// caller may pass only the last kServiceLinesLookedBack + 1 lines). Nothing in comments and
// strings.
std::optional<TReferenceTopic> ReferenceTopicAt(const TReference& reference, std::span<const std::string_view> lines,
                                                size_t byte, TPlaceKind place);

// Of the entries for one word, the one that fits its place: an instruction or a directive where
// a statement starts, a register, an operator or a keyword among the operands.
const TReferenceEntry* EntryForPlace(const std::vector<const TReferenceEntry*>& entries, bool statementWord);

// The functions of INT `interrupt` a list shows: those with AH = `ah` when some have it (the
// subfunctions of AH), else all of them.
std::vector<const TReferenceEntry*> ServicesToList(const TReference& reference, uint8_t interrupt,
                                                   std::optional<uint8_t> ah);

} // namespace korvel
