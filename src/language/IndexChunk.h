// A piece of a document's index: what the line reader found in a run of a few hundred lines,
// packed tight (a name occurrence takes 12 bytes, each distinct name is kept once per piece).
// A piece never changes once built; an edit builds new pieces for the lines it touched, and
// copies of the index share the others (see DocumentIndex.h).
#pragma once

#include "BlockMatching.h"
#include "LineReader.h"
#include "LineSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TChunkItem {
    uint32_t Column = 0;
    uint32_t Name = 0;  // index into the piece's names
    TItemRole Role = TItemRole::Use;
    TSymbolKind Kind = TSymbolKind::Label;
};

// A name as written (occurrences that differ in letter case are kept apart, so that each shows
// as it was written), with the hash of its upper-case form.
struct TChunkName {
    uint32_t Offset = 0;
    uint32_t Length = 0;
    uint32_t Hash = 0;
};

struct TChunkLocalsSwitch {
    int Line = 0;
    bool On = false;
    char Prefix[2] = {'@', '@'};
};

struct TChunkInclude {
    int Line = 0;
    int Column = 0;
    std::string Name;
};

struct TChunkStateChange {
    int Line = 0;  // the first line that starts in State
    TReadingState State;
};

// The hash of a name with letter case ignored; equal for every spelling of one name.
uint32_t NameHash(std::string_view name);

class TIndexChunk {
public:
    // Reads lines of `text` from `first` on, the first starting in `entry`: `count` lines, or
    // fewer once they hold `byteBudget` bytes (at least one line).
    static std::shared_ptr<const TIndexChunk> Build(const ILineSource& text, int first, int count, TReadingState entry,
                                                    size_t byteBudget);

    int LineCount() const { return static_cast<int>(lineEnds_.size()); }
    TReadingState Entry() const { return entry_; }
    TReadingState Exit() const { return exit_; }
    // The state line `line` (of the piece) starts in.
    TReadingState StateAt(int line) const;

    // The items of a line of the piece, in the order of their columns.
    const TChunkItem* ItemsBegin(int line) const { return items_.data() + (line == 0 ? 0 : lineEnds_[line - 1]); }
    const TChunkItem* ItemsEnd(int line) const { return items_.data() + lineEnds_[line]; }
    const std::vector<TChunkItem>& Items() const { return items_; }
    // The line of the piece that holds items_[index].
    int LineOfItem(size_t index) const;

    std::string_view NameText(uint32_t name) const {
        return std::string_view(nameText_).substr(names_[name].Offset, names_[name].Length);
    }
    int NameLength(uint32_t name) const { return static_cast<int>(names_[name].Length); }
    // The names of the piece that are `name` with letter case ignored (most often one, or none).
    void FindName(std::string_view name, uint32_t hash, std::vector<uint32_t>& found) const;

    // Blocks matched within the piece (lines of the piece), by their first line.
    const std::vector<TBlock>& Blocks() const { return blocks_; }
    const std::vector<TBlockEvent>& BlockLeftovers() const { return leftovers_; }
    const std::vector<TChunkLocalsSwitch>& LocalsSwitches() const { return localsSwitches_; }
    const std::vector<TChunkInclude>& Includes() const { return includes_; }
    const std::vector<TChunkStateChange>& StateChanges() const { return stateChanges_; }
    // The items (indices into Items()) the document's structure lists: definitions of types
    // (structures, unions, records, TYPEDEFs) and of macros' parameters and LOCAL names.
    const std::vector<uint32_t>& StructureDefinitions() const { return structureDefinitions_; }

    // Bytes the piece holds on the heap, for the index's memory figure.
    size_t MemoryUsage() const;

private:
    friend class TChunkBuilder;

    TReadingState entry_;
    TReadingState exit_;
    std::vector<uint32_t> lineEnds_;  // per line: the end of its items in items_
    std::vector<TChunkItem> items_;
    std::vector<TChunkName> names_;
    std::string nameText_;
    std::vector<uint32_t> nameSlots_;  // open addressing by TChunkName::Hash: name index + 1, 0 empty
    std::vector<TBlock> blocks_;       // matched within the piece, lines of the piece
    std::vector<TBlockEvent> leftovers_;
    std::vector<TChunkLocalsSwitch> localsSwitches_;
    std::vector<TChunkInclude> includes_;
    std::vector<TChunkStateChange> stateChanges_;
    std::vector<uint32_t> structureDefinitions_;
};

} // namespace korvel
