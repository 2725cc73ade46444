// The tokens of one line of TASM source, for the line reader: names (with what the word list
// says of them), numbers, strings and single punctuation bytes, up to the comment.
#pragma once

#include "LanguageWords.h"

#include <string_view>
#include <vector>

namespace korvel {

enum class TTokenType : uint8_t { Name, Number, String, Punctuation };

struct TToken {
    int Start = 0;
    int Length = 0;
    TTokenType Type = TTokenType::Punctuation;
    char Punctuation = 0;    // the byte, for punctuation
    bool AfterBlank = false;  // blanks (or the line's start) come right before it
    TWordInfo Word;           // for names
};

struct TLineTokens {
    std::vector<TToken> Tokens;
    int CommentStart = -1;  // where a ';' comment starts, -1 when there is none
    bool OpenString = false;  // the last string runs to the line's end unclosed
};

// Cuts `text` into tokens. A dot starts a name only at the start of a statement (".code", or
// after "label:"), elsewhere it is punctuation ("[bx].next").
void Tokenize(std::string_view text, TLineTokens& out);

} // namespace korvel
