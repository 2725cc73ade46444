/*
 * Works out the whole-text structure by splicing. Each list in TDocumentStructure is sorted by
 * line. SpliceStructure keeps entries before the edited region, replaces those inside it with
 * entries read from the region's pieces (moved from piece-relative to document lines), and shifts
 * those after it by the change in line count. WorkOut then derives Blocks, Parents, TypeNames and
 * MacroNames from the spliced lists. In doing so it matches again only the block events left
 * unmatched inside their pieces.
 */
#include "DocumentStructure.h"

#include "LanguageWords.h"

#include <algorithm>

namespace korvel {

namespace {

// These give the line keys that SpliceList cuts on; a block is keyed by its first line.
int LineOf(const TBlock& block) { return block.Start; }
int LineOf(const TBlockEvent& event) { return event.Line; }
int LineOf(const TIncludeDirective& include) { return include.Line; }
int LineOf(const TListedDefinition& definition) { return definition.Line; }
int LineOf(const TDocumentStructure::TLocalsSwitch& change) { return change.Line; }
int LineOf(const TDocumentStructure::TStateChange& change) { return change.Line; }

// Shifts every line a record holds. Adding a piece's first line this way also turns piece-relative
// lines into document lines.
void Move(TBlock& block, int delta) {
    block.Start += delta;
    block.End += delta;
    for (int& middle : block.Middles) middle += delta;
}
void Move(TBlockEvent& event, int delta) {
    event.Line += delta;
    for (int& middle : event.Middles) middle += delta;
}
void Move(TIncludeDirective& include, int delta) { include.Line += delta; }
void Move(TListedDefinition& definition, int delta) { definition.Line += delta; }
void Move(TDocumentStructure::TLocalsSwitch& change, int delta) { change.Line += delta; }
void Move(TDocumentStructure::TStateChange& change, int delta) { change.Line += delta; }

// A list by line after the splice: the entries before the region as they were, the region's
// (`addRegion`), then the entries from `keepFrom` on moved by the lines the edit added.
template <typename T, typename TAddRegion>
void SpliceList(const std::vector<T>& earlier, std::vector<T>& out, const TStructureSplice& splice, int keepFrom,
                TAddRegion&& addRegion) {
    // Binary search on the sorted list finds both cut points, and entries in [First, keepFrom) of
    // the old numbering are dropped. With First 256, OldEnd 512 and NewEnd 504, an entry at 600
    // becomes 592.
    const auto before = std::partition_point(earlier.begin(), earlier.end(), [&](const T& e) { return LineOf(e) < splice.First; });
    const auto after = std::partition_point(earlier.begin(), earlier.end(), [&](const T& e) { return LineOf(e) < keepFrom; });
    // The 16 is headroom for the region's entries.
    out.reserve(static_cast<size_t>((before - earlier.begin()) + (earlier.end() - after)) + 16);
    out.insert(out.end(), earlier.begin(), before);
    addRegion();
    const int delta = splice.NewEnd - splice.OldEnd;
    for (auto e = after; e != earlier.end(); ++e) {
        out.push_back(*e);
        Move(out.back(), delta);
    }
}

// The state line `line` starts in, from the list of changes.
TReadingState StateOfLine(const std::vector<TDocumentStructure::TStateChange>& changes, int line) {
    // Needs changes sorted by line. With none at or before `line`, the line starts in the default
    // state.
    const auto after = std::partition_point(changes.begin(), changes.end(), [&](const auto& c) { return c.Line <= line; });
    return after == changes.begin() ? TReadingState() : std::prev(after)->State;
}

bool IsTypeKind(TSymbolKind kind) {
    return kind == TSymbolKind::Structure || kind == TSymbolKind::Union || kind == TSymbolKind::Record || kind == TSymbolKind::Type;
}

// The blocks, types and macro names from the spliced lists.
void WorkOut(TDocumentStructure& structure, int lineCount) {
    // Only leftovers, the events not matched within their own piece, are matched across the whole
    // text, up to its last line.
    TBlockMatcher whole(false);
    for (const TBlockEvent& event : structure.Leftovers) whole.Add(event);
    whole.Finish(lineCount - 1);
    std::vector<TBlock>& spanning = whole.Blocks();
    std::sort(spanning.begin(), spanning.end(), [](const TBlock& a, const TBlock& b) { return a.Start < b.Start; });
    std::vector<TBlock>& blocks = structure.Blocks;
    blocks.reserve(structure.PieceBlocks.size() + spanning.size());
    // Both inputs are sorted by Start, so merging keeps Blocks sorted without a full sort.
    std::merge(structure.PieceBlocks.begin(), structure.PieceBlocks.end(), std::make_move_iterator(spanning.begin()),
               std::make_move_iterator(spanning.end()), std::back_inserter(blocks),
               [](const TBlock& a, const TBlock& b) { return a.Start < b.Start; });
    // Blocks nest, so the blocks around the one at hand are those still open on a stack.
    structure.Parents.assign(blocks.size(), -1);
    std::vector<int> around;
    // Blocks come in Start order; those that ended before this one starts are popped, and the top
    // that remains encloses it. With A 0-100, B 10-20 and C 30-40, B's parent is A; at C, B is
    // popped and A stays.
    for (size_t b = 0; b < blocks.size(); ++b) {
        while (!around.empty() && blocks[static_cast<size_t>(around.back())].End < blocks[b].Start) around.pop_back();
        if (!around.empty()) structure.Parents[b] = around.back();
        around.push_back(static_cast<int>(b));
    }

    // Parents must already be filled, since InnermostBlock walks them.
    for (const TListedDefinition& definition : structure.Definitions) {
        if (IsTypeKind(definition.Kind)) {
            structure.TypeNames.push_back(definition.Key);
            continue;
        }
        // A macro's parameters are on its first line; its LOCAL names anywhere in its body.
        int body = InnermostBlock(structure, definition.Line);
        while (body >= 0 && !IsMacroBody(blocks[static_cast<size_t>(body)].Kind)) body = structure.Parents[static_cast<size_t>(body)];
        // A non-type definition outside any macro body is not listed.
        if (body < 0) continue;
        // A parameter counts only on its body's first line.
        if (definition.Kind == TSymbolKind::MacroParameter && blocks[static_cast<size_t>(body)].Start != definition.Line) continue;
        structure.MacroNames.push_back({body, definition});
    }
    // Sorted by key, and by block then key, so these lists can be searched.
    std::sort(structure.TypeNames.begin(), structure.TypeNames.end());
    std::sort(structure.MacroNames.begin(), structure.MacroNames.end(), [](const auto& a, const auto& b) {
        return a.Block != b.Block ? a.Block < b.Block : a.Definition.Key < b.Definition.Key;
    });
}

} // namespace

std::shared_ptr<const TDocumentStructure> SpliceStructure(const TDocumentStructure& earlier, const TStructureSplice& splice) {
    auto structure = std::make_shared<TDocumentStructure>();
    TDocumentStructure& s = *structure;
    // The region's pieces with their first lines.
    std::vector<std::pair<const TIndexChunk*, int>> region;
    // The splice's pieces run on from First, so each piece's first line is the running sum.
    for (int line = splice.First; const auto& chunk : splice.Chunks) {
        region.emplace_back(chunk.get(), line);
        line += chunk->LineCount();
    }

    // PieceBlocks are matched within one piece and the cuts fall on piece bounds, so no kept block
    // reaches into the region.
    SpliceList(earlier.PieceBlocks, s.PieceBlocks, splice, splice.OldEnd, [&] {
        for (const auto& [chunk, start] : region) {
            for (const TBlock& block : chunk->Blocks()) {
                s.PieceBlocks.push_back(block);
                Move(s.PieceBlocks.back(), start);
            }
        }
    });
    SpliceList(earlier.Leftovers, s.Leftovers, splice, splice.OldEnd, [&] {
        for (const auto& [chunk, start] : region) {
            for (const TBlockEvent& event : chunk->BlockLeftovers()) {
                s.Leftovers.push_back(event);
                Move(s.Leftovers.back(), start);
            }
        }
    });
    SpliceList(earlier.Includes, s.Includes, splice, splice.OldEnd, [&] {
        for (const auto& [chunk, start] : region) {
            for (const TChunkInclude& include : chunk->Includes()) s.Includes.push_back({start + include.Line, include.Column, include.Name});
        }
    });
    SpliceList(earlier.LocalsSwitches, s.LocalsSwitches, splice, splice.OldEnd, [&] {
        for (const auto& [chunk, start] : region) {
            for (const TChunkLocalsSwitch& change : chunk->LocalsSwitches()) {
                TLocalsState state;
                state.On = change.On;
                // The prefix is copied only when LOCALS is on; otherwise it keeps its default.
                if (change.On) {
                    state.Prefix[0] = change.Prefix[0];
                    state.Prefix[1] = change.Prefix[1];
                }
                s.LocalsSwitches.push_back({start + change.Line, state});
            }
        }
    });
    SpliceList(earlier.Definitions, s.Definitions, splice, splice.OldEnd, [&] {
        for (const auto& [chunk, start] : region) {
            for (const uint32_t index : chunk->StructureDefinitions()) {
                const TChunkItem& item = chunk->Items()[index];
                const std::string name(chunk->NameText(item.Name));
                s.Definitions.push_back({start + chunk->LineOfItem(index), static_cast<int>(item.Column),
                                         static_cast<int>(name.size()), item.Kind, name, NameKey(name)});
            }
        }
    });
    // A state change is noted where a line starts in another state than the line before it, so
    // the lines at both ends of the region are compared afresh.
    SpliceList(earlier.StateChanges, s.StateChanges, splice, splice.OldEnd + 1, [&] {
        // The state the line before the region starts in. Lines before First are unchanged, so the
        // old list still gives it.
        TReadingState previous = splice.First > 0 ? StateOfLine(earlier.StateChanges, splice.First - 1) : TReadingState();
        for (const auto& [chunk, start] : region) {
            // A piece's first line gets a change when its entry differs from the state the line
            // before started in.
            if (!(chunk->Entry() == previous)) s.StateChanges.push_back({start, chunk->Entry()});
            for (const TChunkStateChange& change : chunk->StateChanges()) s.StateChanges.push_back({start + change.Line, change.State});
            // The state the piece's last line starts in, compared with the next line.
            previous = chunk->StateAt(chunk->LineCount() - 1);
        }
        // The old change at OldEnd was dropped because keepFrom is OldEnd + 1, so the first line
        // after the region is compared again at its new number.
        if (splice.LineAfter && !(splice.EntryAfter == previous)) s.StateChanges.push_back({splice.NewEnd, splice.EntryAfter});
    });
    WorkOut(s, splice.LineCount);
    return structure;
}

int InnermostBlock(const TDocumentStructure& structure, int line) {
    const std::vector<TBlock>& blocks = structure.Blocks;
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), line, [](int l, const TBlock& b) { return l < b.Start; });
    int block = static_cast<int>(after - blocks.begin()) - 1;
    while (block >= 0 && !blocks[static_cast<size_t>(block)].Contains(line)) block = structure.Parents[static_cast<size_t>(block)];
    return block;
}

} // namespace korvel
