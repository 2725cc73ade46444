// Words and comments of a TASM source line, as the editor's help reads them: which bytes make a
// word, where the comment starts, whether a place is code, comment or string, and which word a
// place touches. Line by line only: a COMMENT block over several lines reads as code.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvel {

// Letters, digits and the characters TASM lets into names and directives: _ @ $ ? . %
// ("@data", "??date", ".model", "%out").
bool IsSourceWordCharacter(char c);

// The line up to its comment (a ';' outside quotes), without the CR of a CR LF left on it.
std::string_view CodeBeforeComment(std::string_view line);

enum class TSourceContext { Code, Comment, String };

// What the byte at `byte` belongs to; for `byte` at the line's end, what text typed there would
// belong to (a string left open on the line is still a string there).
TSourceContext SourceContextAt(std::string_view line, size_t byte);

// A word's place in its line: bytes [Start, End).
struct TSourceSpan {
    size_t Start = 0;
    size_t End = 0;
    bool operator==(const TSourceSpan&) const = default;
};

// The word that holds the byte at `byte`, else the one that ends just before it (a caret right
// after a word touches it). Empty when neither is a word.
std::optional<TSourceSpan> SourceWordAt(std::string_view line, size_t byte);

// The statement's own word: the first word of the line, or the one after a label ("next: mov"):
// the place of an instruction or a directive, where the other words are operands or names.
std::optional<TSourceSpan> StatementWordOf(std::string_view line);

inline bool IsStatementWord(std::string_view line, size_t start) {
    const std::optional<TSourceSpan> word = StatementWordOf(line);
    return word && word->Start == start;
}

} // namespace korvel
