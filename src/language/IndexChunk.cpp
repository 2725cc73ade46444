#include "IndexChunk.h"

#include "AsciiCase.h"

#include <algorithm>

namespace korvel {

uint32_t NameHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(AsciiUpper(c))) * 16777619u;
    return hash;
}

namespace {

template <typename T>
size_t HeapBytes(const std::vector<T>& vector) {
    return vector.capacity() * sizeof(T);
}

// A vector with exactly the room it needs: pieces are many and live long.
template <typename T>
std::vector<T> Tight(const std::vector<T>& scratch) {
    return std::vector<T>(scratch.begin(), scratch.end());
}

bool IsStructureDefinition(TSymbolKind kind) {
    return kind == TSymbolKind::Structure || kind == TSymbolKind::Union || kind == TSymbolKind::Record ||
           kind == TSymbolKind::Type || kind == TSymbolKind::MacroParameter || kind == TSymbolKind::MacroLocal;
}

} // namespace

// Gathers a piece in scratch buffers that are kept from piece to piece (one set per thread), then
// copies them out at their exact sizes.
class TChunkBuilder {
public:
    std::shared_ptr<const TIndexChunk> Build(const ILineSource& text, int first, int count, TReadingState entry,
                                             size_t byteBudget) {
        Reset();
        auto chunk = std::make_shared<TIndexChunk>();
        chunk->entry_ = entry;
        TBlockMatcher matcher(true);
        TReadingState state = entry;
        size_t bytes = 0;
        int line = 0;
        while (line < count && (line == 0 || bytes < byteBudget)) {
            if (line > 0 && !(state == previousState_)) chunk->stateChanges_.push_back({line, state});
            previousState_ = state;
            const std::string_view lineText = text.Line(first + line);
            bytes += lineText.size() + 1;
            ReadLine(lineText, state, facts_);
            AddLine(*chunk, line, lineText, matcher);
            state = facts_.Exit;
            ++line;
        }
        matcher.Finish(line - 1);
        chunk->exit_ = state;
        chunk->lineEnds_ = Tight(lineEnds_);
        chunk->items_ = Tight(items_);
        chunk->names_ = Tight(names_);
        chunk->nameText_ = nameText_;
        chunk->nameSlots_ = Tight(slots_);
        chunk->blocks_ = std::move(matcher.Blocks());
        std::sort(chunk->blocks_.begin(), chunk->blocks_.end(),
                  [](const TBlock& a, const TBlock& b) { return a.Start < b.Start; });
        chunk->blocks_.shrink_to_fit();
        chunk->leftovers_ = std::move(matcher.Leftovers());
        ReleaseIfLarge();
        return chunk;
    }

private:
    // Pieces of lines of megabytes leave no buffers of their size behind.
    void ReleaseIfLarge() {
        constexpr size_t MostKept = 1 << 16;
        if (items_.capacity() > MostKept) std::vector<TChunkItem>().swap(items_);
        if (names_.capacity() > MostKept) std::vector<TChunkName>().swap(names_);
        if (slots_.capacity() > 2 * MostKept) std::vector<uint32_t>().swap(slots_);
        if (nameText_.capacity() > 16 * MostKept) std::string().swap(nameText_);
        if (facts_.Items.capacity() > MostKept) std::vector<TLineItem>().swap(facts_.Items);
    }

    void Reset() {
        lineEnds_.clear();
        items_.clear();
        names_.clear();
        nameText_.clear();
        slots_.assign(64, 0);
        previousState_ = {};
    }

    void AddLine(TIndexChunk& chunk, int line, std::string_view text, TBlockMatcher& matcher) {
        for (const TLineItem& item : facts_.Items) {
            const std::string_view name = text.substr(static_cast<size_t>(item.Column), static_cast<size_t>(item.Length));
            if (item.Role == TItemRole::Definition && IsStructureDefinition(item.Kind)) {
                chunk.structureDefinitions_.push_back(static_cast<uint32_t>(items_.size()));
            }
            items_.push_back({static_cast<uint32_t>(item.Column), Intern(name), item.Role, item.Kind});
        }
        lineEnds_.push_back(static_cast<uint32_t>(items_.size()));
        if (facts_.Block.Edge != TBlockEdge::None) {
            matcher.Add({line, facts_.Block.Edge, facts_.Block.Kind, std::string(facts_.Block.Name), {}});
        }
        if (facts_.Locals != TLocalsSwitch::None) {
            chunk.localsSwitches_.push_back(
                {line, facts_.Locals == TLocalsSwitch::On, {facts_.LocalsPrefix[0], facts_.LocalsPrefix[1]}});
        }
        if (facts_.IncludeColumn >= 0) chunk.includes_.push_back({line, facts_.IncludeColumn, std::string(facts_.IncludeName)});
    }

    // The index of the name spelled exactly so, added when new.
    uint32_t Intern(std::string_view name) {
        const uint32_t hash = NameHash(name);
        const size_t mask = slots_.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = slots_[slot];
            if (entry == 0) break;
            const TChunkName& known = names_[entry - 1];
            if (known.Hash == hash && std::string_view(nameText_).substr(known.Offset, known.Length) == name) return entry - 1;
        }
        const auto index = static_cast<uint32_t>(names_.size());
        names_.push_back({static_cast<uint32_t>(nameText_.size()), static_cast<uint32_t>(name.size()), hash});
        nameText_ += name;
        if (names_.size() * 2 > slots_.size()) {
            Rehash(slots_.size() * 2);
        } else {
            Place(index);
        }
        return index;
    }

    void Place(uint32_t index) {
        const size_t mask = slots_.size() - 1;
        size_t slot = names_[index].Hash & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = index + 1;
    }

    void Rehash(size_t size) {
        slots_.assign(size, 0);
        for (uint32_t index = 0; index < names_.size(); ++index) Place(index);
    }

    TLineFacts facts_;
    TReadingState previousState_;
    std::vector<uint32_t> lineEnds_;
    std::vector<TChunkItem> items_;
    std::vector<TChunkName> names_;
    std::string nameText_;
    std::vector<uint32_t> slots_;
};

std::shared_ptr<const TIndexChunk> TIndexChunk::Build(const ILineSource& text, int first, int count, TReadingState entry,
                                                      size_t byteBudget) {
    thread_local TChunkBuilder builder;
    return builder.Build(text, first, count, entry, byteBudget);
}

TReadingState TIndexChunk::StateAt(int line) const {
    TReadingState state = entry_;
    for (const TChunkStateChange& change : stateChanges_) {
        if (change.Line > line) break;
        state = change.State;
    }
    return state;
}

int TIndexChunk::LineOfItem(size_t index) const {
    const auto end = std::upper_bound(lineEnds_.begin(), lineEnds_.end(), static_cast<uint32_t>(index));
    return static_cast<int>(end - lineEnds_.begin());
}

void TIndexChunk::FindName(std::string_view name, uint32_t hash, std::vector<uint32_t>& found) const {
    found.clear();
    if (nameSlots_.empty()) return;
    const size_t mask = nameSlots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = nameSlots_[slot];
        if (entry == 0) return;
        const TChunkName& known = names_[entry - 1];
        if (known.Hash == hash && EqualsIgnoringCase(NameText(entry - 1), name)) found.push_back(entry - 1);
    }
}

size_t TIndexChunk::MemoryUsage() const {
    size_t bytes = sizeof(*this) + HeapBytes(lineEnds_) + HeapBytes(items_) + HeapBytes(names_) + HeapBytes(nameSlots_) +
                   HeapBytes(blocks_) + HeapBytes(leftovers_) + HeapBytes(localsSwitches_) + HeapBytes(includes_) +
                   HeapBytes(stateChanges_) + HeapBytes(structureDefinitions_);
    if (nameText_.capacity() > 15) bytes += nameText_.capacity();
    for (const TBlock& block : blocks_) bytes += HeapBytes(block.Middles);
    for (const TChunkInclude& include : includes_) {
        if (include.Name.capacity() > 15) bytes += include.Name.capacity();
    }
    return bytes;
}

} // namespace korvel
