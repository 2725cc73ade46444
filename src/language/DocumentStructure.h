// What the index derives from the whole text: the blocks and how they nest, the INCLUDE and
// LOCALS directives, where lines change state, the types and the macros' names. It is worked
// out once from every piece, and after an edit spliced from the structure before it: the lists
// are kept for the lines before the edit, moved for the lines after it, and read from the new
// pieces only in between; only the blocks that span pieces are matched again. So the first query
// after a key costs about a millisecond in a document of a million lines, instead of a walk
// through its four thousand pieces.
#pragma once

#include "BlockMatching.h"
#include "IndexChunk.h"
#include "LineReader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TIncludeDirective {
    int Line = 0;
    int Column = 0;
    std::string Name;  // as written: "io.inc", "LIB\IO.INC"
};

// Whether local symbols (LOCALS) are on at a line, and their prefix.
struct TLocalsState {
    bool On = false;
    char Prefix[2] = {'@', '@'};

    // True for a name that is local while this holds: the prefix and at least one more character.
    bool IsLocalName(std::string_view name) const {
        return On && name.size() > 2 && name[0] == Prefix[0] && name[1] == Prefix[1];
    }
};

// A definition the structure lists (a type, a macro's parameter or LOCAL name), where it is.
struct TListedDefinition {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    TSymbolKind Kind = TSymbolKind::Structure;
    std::string Name;  // as written
    std::string Key;   // NameKey(Name)
};

struct TDocumentStructure {
    std::vector<TBlock> Blocks;  // by first line; nested blocks come after the block around them
    std::vector<int> Parents;    // per block: the block around it, -1 for none
    std::vector<TIncludeDirective> Includes;
    struct TLocalsSwitch {
        int Line = 0;
        TLocalsState State;
    };
    std::vector<TLocalsSwitch> LocalsSwitches;
    struct TStateChange {
        int Line = 0;
        TReadingState State;
    };
    std::vector<TStateChange> StateChanges;  // where a line starts in another state than the one before
    std::vector<std::string> TypeNames;      // names defined as types, upper case, sorted
    struct TMacroName {
        int Block = 0;  // the macro body (an index into Blocks) the name belongs to
        TListedDefinition Definition;
    };
    std::vector<TMacroName> MacroNames;  // by block, then name

    // What the blocks, types and macro names are worked out from, kept for the next splice.
    std::vector<TBlock> PieceBlocks;      // matched within their pieces, by first line
    std::vector<TBlockEvent> Leftovers;   // the pieces' leftovers, in order
    std::vector<TListedDefinition> Definitions;  // by line
};

// An edit as the structure takes it: lines [First, OldEnd) of the text before gave way to lines
// [First, NewEnd), which are the pieces in Chunks.
struct TStructureSplice {
    int First = 0;
    int OldEnd = 0;
    int NewEnd = 0;
    std::vector<std::shared_ptr<const TIndexChunk>> Chunks;
    bool LineAfter = false;  // a line follows NewEnd
    TReadingState EntryAfter;   // the state it starts in
    int LineCount = 0;       // of the text after the edit
};

// The structure of the text after `splice`, from the structure before it (an empty structure and
// a splice of every piece work it out from scratch).
std::shared_ptr<const TDocumentStructure> SpliceStructure(const TDocumentStructure& earlier, const TStructureSplice& splice);

// The innermost block holding `line` (an index into Blocks), -1 for none.
int InnermostBlock(const TDocumentStructure& structure, int line);

} // namespace korvel
