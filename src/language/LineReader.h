// Reading one line of TASM source (MASM and Ideal mode) into what the program model keeps of it:
// the names it defines and uses, the block keyword it holds, and the directives that matter
// later (INCLUDE, LOCALS). Everything else a line means (which procedure it is in, whether a
// name is a local label) depends on other lines and is decided by the index when asked.
//
// The reader never fails: a line it cannot make sense of gives what it could read, and the
// lines after it are read as if it were not there. The only thing a line hands on to the next is
// its TReadingState.
#pragma once

#include "SymbolKinds.h"

#include <string_view>
#include <vector>

namespace korvel {

// What the reading of a line depends on from the lines before it.
struct TReadingState {
    char CommentDelimiter = 0;  // inside a COMMENT block: the character that ends it
    bool Ideal = false;         // Ideal mode (IDEAL ... MASM)

    bool operator==(const TReadingState&) const = default;
};

// A name on the line: its place (byte offsets) and what it does there.
struct TLineItem {
    int Column = 0;
    int Length = 0;
    TItemRole Role = TItemRole::Use;
    TSymbolKind Kind = TSymbolKind::Label;  // of definitions
};

enum class TBlockEdge : uint8_t { None, Open, Middle, Close };

// The block keyword of a line (at most one counts).
struct TLineBlock {
    TBlockEdge Edge = TBlockEdge::None;
    TBlockKind Kind = TBlockKind::Procedure;  // of a closing keyword: the kind it ends (see Closes)
    std::string_view Name;                    // the block's name when the line gives one
};

enum class TLocalsSwitch : uint8_t { None, On, Off };

struct TLineFacts {
    std::vector<TLineItem> Items;  // in the order of their columns
    TLineBlock Block;
    TLocalsSwitch Locals = TLocalsSwitch::None;
    char LocalsPrefix[2] = {'@', '@'};  // with Locals == On
    int IncludeColumn = -1;             // an INCLUDE's file name: where it starts, and the name
    std::string_view IncludeName;
    int CommentStart = -1;  // where a comment starts (';', a COMMENT's delimiter), -1 for none
    TReadingState Exit;        // the state the next line starts in
};

// Reads `text` (the line without its break), starting in `entry`, into `facts`; the views in
// `facts` point into `text`. `facts` may be reused from line to line: its buffers are kept.
void ReadLine(std::string_view text, TReadingState entry, TLineFacts& facts);

enum class TLexicalPlace : uint8_t { Code, Comment, String };

// Whether a caret at `column` (a byte offset, between two bytes) of the line stands in code, in a
// comment or inside a string: right after the ';' is in the comment, right after a string's
// closing quote is code again, and past the line's end is where the line ends.
TLexicalPlace LexicalPlaceAt(std::string_view text, TReadingState entry, int column);

} // namespace korvel
