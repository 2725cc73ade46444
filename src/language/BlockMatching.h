// Pairing block keywords (PROC with ENDP, IF with ELSE and ENDIF...) as TASM nests them, on text
// that may be half typed. A closing keyword ends the nearest open block it can end (the one of
// its name, when it names one), and the blocks opened inside that one and left open end unclosed
// just before it; a closing keyword that ends nothing is left alone. Macro bodies are text: no
// keyword inside one ends a block outside it.
//
// The index matches each piece of a few hundred lines on its own, then the pieces' leftovers
// together. A piece cannot tell what a closing keyword that reaches below its own blocks will
// do, so from there on it leaves its open blocks and that keyword to the second step: running
// the same rules over the leftovers in order gives what one run over the whole text gives.
#pragma once

#include "LineReader.h"
#include "SymbolKinds.h"

#include <string>
#include <vector>

namespace korvel {

// A block: its first and last line, and the lines of its middle keywords (ELSE...).
struct TBlock {
    int Start = 0;
    int End = 0;        // the closing keyword's line, or for an unclosed block its last line
    TBlockKind Kind = TBlockKind::Procedure;
    bool Closed = false;  // false: its closing keyword is missing
    std::vector<int> Middles;

    bool Contains(int line) const { return Start <= line && line <= End; }
};

struct TBlockEvent {
    int Line = 0;
    TBlockEdge Edge = TBlockEdge::Open;
    TBlockKind Kind = TBlockKind::Procedure;
    std::string Name;          // of the block opened or closed, when the line names it
    std::vector<int> Middles;  // of an open block handed on with its middles
};

class TBlockMatcher {
public:
    // A piece's matcher hands on what depends on the text before the piece; the whole text's
    // matcher (`piece` false) decides everything.
    explicit TBlockMatcher(bool piece) : piece_(piece) {}

    // Events in the order of their lines.
    void Add(TBlockEvent event);
    // Ends the text (or the piece) after `lastLine`.
    void Finish(int lastLine);

    // The blocks found, in no particular order.
    std::vector<TBlock>& Blocks() { return blocks_; }
    // A piece's leftovers, in order, for the whole text's matcher.
    std::vector<TBlockEvent>& Leftovers() { return leftovers_; }

private:
    void Close(TBlockEvent& event);
    void CloseAt(size_t index, int line);
    void HandOnOpenBlocks();

    bool piece_;
    std::vector<TBlockEvent> open_;
    std::vector<TBlock> blocks_;
    std::vector<TBlockEvent> leftovers_;
};

} // namespace korvel
