/*
 * Keeps a document's lines as a list of shared, never-changed pieces, with each piece's first line
 * in starts_, and builds or patches that list. Build and ReplaceLines both read through
 * BuildRange, which chains each piece's exit state into the next piece's entry. After an edit only
 * the touched region is read again, plus any following pieces whose entry state came out
 * different. Each edit also gets a new derived cache holding the last worked-out structure and the
 * splices since, so Structure() can splice instead of walking every piece. Per-line queries find
 * their piece by binary search over starts_.
 */
#include "DocumentIndex.h"

#include "LanguageWords.h"

#include <thread>

namespace korvel {

namespace {

using TChunkPointer = std::shared_ptr<const TIndexChunk>;

// Reads lines [from, to) into pieces, the first starting in `state`, which ends as the last
// line's exit. A short rest joins the piece before it, so that pieces stay of a useful size.
void BuildRange(const ILineSource& text, int from, int to, TReadingState& state, std::vector<TChunkPointer>& out) {
    // A rest of up to a quarter piece more is taken whole. With 700 lines left, pieces of 256, 256
    // and 188 are asked for; with 300 left, one piece of 300.
    constexpr int MostLines = TDocumentIndex::ChunkLines + TDocumentIndex::ChunkLines / 4;
    int line = from;
    while (line < to) {
        const int left = to - line;
        const int count = left <= MostLines ? left : TDocumentIndex::ChunkLines;
        TChunkPointer chunk = TIndexChunk::Build(text, line, count, state, TDocumentIndex::ChunkBytes);
        // Advances by the lines the piece actually took, which can be fewer than asked once
        // ChunkBytes is reached.
        line += chunk->LineCount();
        // The next piece starts in the state this one hands on, and the caller sees the final
        // state through `state`.
        state = chunk->Exit();
        out.push_back(std::move(chunk));
    }
}

} // namespace

TDocumentIndex::TDocumentIndex() : cache_(std::make_shared<TDerivedCache>()) {}

TDocumentIndex TDocumentIndex::Build(const ILineSource& text, int threads) {
    TDocumentIndex index;
    index.lineCount_ = text.LineCount();
    const int count = index.lineCount_;
    // Small texts are read on one thread. With four threads that means below 4096 lines, four
    // pieces per thread.
    if (threads <= 1 || count < 4 * ChunkLines * threads) {
        TReadingState state;
        BuildRange(text, 0, count, state, index.chunks_);
        index.UpdateStarts();
        return index;
    }
    // Each thread reads a share of the lines as if nothing were open at its start; where the
    // share before it ends in another state (inside a COMMENT block, in Ideal mode), its pieces
    // are read again from there until one ends as it did.
    std::vector<std::vector<TChunkPointer>> shares(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    // Share bounds are computed in 64 bits so that count * share cannot overflow int; share
    // `threads` gives count.
    const auto bounds = [&](int share) { return static_cast<int>(static_cast<long long>(count) * share / threads); };
    // Shares 1 to threads-1 go to workers while this thread reads share 0. Each worker writes only
    // its own preallocated element of shares, so no lock is taken.
    for (int share = 1; share < threads; ++share) {
        workers.emplace_back([&, share] {
            TReadingState state;
            BuildRange(text, bounds(share), bounds(share + 1), state, shares[static_cast<size_t>(share)]);
        });
    }
    TReadingState firstShareExit;
    BuildRange(text, 0, bounds(1), firstShareExit, shares[0]);
    // All shares must be complete before they are stitched.
    for (std::thread& worker : workers) worker.join();
    TReadingState state;
    // `state` is the exit of the last piece kept so far. A piece read from another entry has its
    // lines read again from `state`, possibly into pieces of other sizes. Once a piece's entry
    // matches, it and the rest of its share are kept, since reading from the same state gives the
    // same pieces.
    for (size_t share = 0; share < shares.size(); ++share) {
        std::vector<TChunkPointer>& pieces = shares[share];
        int line = bounds(static_cast<int>(share));
        size_t next = 0;
        while (next < pieces.size() && !(pieces[next]->Entry() == state)) {
            const int lines = pieces[next]->LineCount();
            std::vector<TChunkPointer> again;
            BuildRange(text, line, line + lines, state, again);
            for (TChunkPointer& piece : again) index.chunks_.push_back(std::move(piece));
            line += lines;
            ++next;
        }
        for (; next < pieces.size(); ++next) {
            // `state` follows the kept pieces so that the next share is checked against the true
            // exit.
            state = pieces[next]->Exit();
            index.chunks_.push_back(std::move(pieces[next]));
        }
    }
    index.UpdateStarts();
    return index;
}

TStructureSplice TDocumentIndex::WholeText() const {
    TStructureSplice splice;
    splice.NewEnd = lineCount_;
    splice.LineCount = lineCount_;
    splice.Chunks = chunks_;
    return splice;
}

bool TDocumentIndex::ReplaceLines(const TLineRangeEdit& edit, const ILineSource& text, int mostLinesRead) {
    const int newCount = text.LineCount();
    // The edit must lie within the old text and agree with the new count. For example, 1000 lines
    // with First 300, Removed 10 and Inserted 2 needs newCount 992.
    const bool fits = edit.First >= 0 && edit.Removed >= 0 && edit.Inserted >= 0 && edit.First <= lineCount_ &&
                      edit.Removed <= lineCount_ - edit.First && lineCount_ - edit.Removed + edit.Inserted == newCount;
    // The fallback rebuild obeys the same line limit as a splice.
    if (!fits || chunks_.empty()) {
        if (newCount > mostLinesRead) return false;
        *this = Build(text);
        return true;
    }
    // A pure insertion touches only the piece holding First. First equal to the line count lands
    // in the last piece through ChunkOf.
    const size_t firstChunk = ChunkOf(edit.First);
    const size_t lastChunk = edit.Removed > 0 ? ChunkOf(edit.First + edit.Removed - 1) : firstChunk;
    const int regionStart = starts_[firstChunk];
    // regionEnd uses the new numbering: the old end of the last touched piece, shifted by the
    // edit. With pieces at 0, 256 and 512 and the edit above, the region is [256, 504).
    int regionEnd = starts_[lastChunk] + chunks_[lastChunk]->LineCount() - edit.Removed + edit.Inserted;
    size_t nextOld = lastChunk + 1;
    // A region grown small takes the next piece along, so that deletions leave no crumbs.
    while (regionEnd - regionStart < ChunkLines / 4 && nextOld < chunks_.size()) {
        regionEnd += chunks_[nextOld]->LineCount();
        ++nextOld;
    }
    // Refusing here leaves every member untouched.
    if (regionEnd - regionStart > mostLinesRead) return false;
    // Lines before the region did not change, so the first touched piece's old entry still holds.
    TReadingState state = chunks_[firstChunk]->Entry();
    std::vector<TChunkPointer> rebuilt;
    BuildRange(text, regionStart, regionEnd, state, rebuilt);
    // The pieces after the region stand as long as their first line starts as before.
    TReadingState oldExit = chunks_[nextOld - 1]->Exit();
    int line = regionEnd;
    // Old pieces are read again while the state after the region differs from the old one at that
    // point. oldExit takes each piece's old exit before it is read, so the next test is against
    // the old boundary.
    while (!(state == oldExit) && nextOld < chunks_.size()) {
        const int lines = chunks_[nextOld]->LineCount();
        if (line + lines - regionStart > mostLinesRead) return false;  // nothing changed yet
        oldExit = chunks_[nextOld]->Exit();
        BuildRange(text, line, line + lines, state, rebuilt);
        line += lines;
        ++nextOld;
    }
    // The splice is filled before chunks_, starts_ and lineCount_ change, because OldEnd is in the
    // old numbering.
    TStructureSplice splice;
    splice.First = regionStart;
    splice.OldEnd = nextOld < chunks_.size() ? starts_[nextOld] : lineCount_;
    splice.NewEnd = line;
    splice.LineAfter = nextOld < chunks_.size();
    if (splice.LineAfter) splice.EntryAfter = chunks_[nextOld]->Entry();
    splice.LineCount = newCount;
    splice.Chunks = rebuilt;
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(firstChunk), chunks_.begin() + static_cast<std::ptrdiff_t>(nextOld));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(firstChunk), rebuilt.begin(), rebuilt.end());
    lineCount_ = newCount;
    UpdateStarts();
    // The structure is spliced when next asked for, from the last one worked out.
    auto cache = std::make_shared<TDerivedCache>();
    {
        // A fresh cache is made rather than changing the shared one, because copies of the index
        // may still query the old cache. Its mutex is taken because such a copy may be working out
        // its structure at this moment.
        const std::lock_guard<std::mutex> lock(cache_->Mutex);
        // Carries the worked-out structure, or else the older base with its pending splices while
        // fewer than MostWaitingSplices wait. Otherwise the new cache stays empty and the
        // structure is worked out afresh.
        if (cache_->Structure) {
            cache->Earlier = cache_->Structure;
        } else if (cache_->Earlier && cache_->Splices.size() < MostWaitingSplices) {
            cache->Earlier = cache_->Earlier;
            cache->Splices = cache_->Splices;
        }
    }
    // A splice is kept only when there is a base to apply it to.
    if (cache->Earlier) cache->Splices.push_back(std::move(splice));
    cache_ = std::move(cache);
    return true;
}

void TDocumentIndex::UpdateStarts() {
    // Prefix sums of piece line counts: counts 256, 256 and 188 give starts 0, 256 and 512.
    starts_.resize(chunks_.size());
    int line = 0;
    for (size_t c = 0; c < chunks_.size(); ++c) {
        starts_[c] = line;
        line += chunks_[c]->LineCount();
    }
}

size_t TDocumentIndex::ChunkOf(int line) const {
    // upper_bound finds the first piece starting after `line`, and the one before it holds the
    // line. Lines below 0 map to piece 0 and lines past the end map to the last piece.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), line);
    return after == starts_.begin() ? 0 : static_cast<size_t>(after - starts_.begin()) - 1;
}

size_t TDocumentIndex::MemoryUsage() const {
    // Counts capacities, so reserved space is included.
    size_t bytes = chunks_.capacity() * sizeof(TChunkPointer) + starts_.capacity() * sizeof(int);
    for (const TChunkPointer& chunk : chunks_) bytes += chunk->MemoryUsage() + 32;  // the shared count's block
    // The lock guards against a concurrent first query; a structure not yet worked out adds
    // nothing.
    const std::lock_guard<std::mutex> lock(cache_->Mutex);
    if (const std::shared_ptr<const TDocumentStructure>& structure = cache_->Structure) {
        for (const auto* blocks : {&structure->Blocks, &structure->PieceBlocks}) {
            bytes += blocks->capacity() * sizeof(TBlock);
            for (const TBlock& block : *blocks) bytes += block.Middles.capacity() * sizeof(int);
        }
        bytes += structure->Parents.capacity() * sizeof(int) + structure->Leftovers.capacity() * sizeof(TBlockEvent) +
                 structure->Definitions.capacity() * sizeof(TListedDefinition) +
                 structure->MacroNames.capacity() * sizeof(TDocumentStructure::TMacroName);
    }
    return bytes;
}

TReadingState TDocumentIndex::StateAt(int line) const {
    // An empty index gives the default state.
    if (chunks_.empty()) return {};
    const size_t c = ChunkOf(line);
    return chunks_[c]->StateAt(line - starts_[c]);
}

TLexicalPlace TDocumentIndex::LexicalPlaceAt(int line, int column, std::string_view lineText) const {
    return korvel::LexicalPlaceAt(lineText, StateAt(line), column);
}

std::vector<TIndexItem> TDocumentIndex::ItemsOn(int line) const {
    std::vector<TIndexItem> items;
    // A line out of range gives no items.
    if (line < 0 || line >= lineCount_) return items;
    const size_t c = ChunkOf(line);
    const TIndexChunk& chunk = *chunks_[c];
    const int inChunk = line - starts_[c];
    for (const TChunkItem* item = chunk.ItemsBegin(inChunk); item != chunk.ItemsEnd(inChunk); ++item) {
        items.push_back(MakeItem(chunk, starts_[c], inChunk, *item));
    }
    return items;
}

std::optional<TIndexItem> TDocumentIndex::ItemAt(int line, int column) const {
    std::optional<TIndexItem> touching;
    // A name containing the column is returned at once; otherwise the last name ending exactly at
    // it is. For example, a name at column 4 of length 3 covers columns 4 to 6 and touches at 7.
    for (const TIndexItem& item : ItemsOn(line)) {
        if (column >= item.Column && column < item.Column + item.Length) return item;
        if (column == item.Column + item.Length) touching = item;  // the caret right after a name
    }
    return touching;
}

std::shared_ptr<const TDocumentStructure> TDocumentIndex::Structure() const {
    // Worked out lazily, once per version, under the lock. Pending splices are applied in order,
    // then dropped so they are never applied twice. The returned pointer keeps this structure
    // alive through later edits.
    const std::lock_guard<std::mutex> lock(cache_->Mutex);
    if (cache_->Structure) return cache_->Structure;
    if (cache_->Earlier) {
        std::shared_ptr<const TDocumentStructure> structure = cache_->Earlier;
        for (const TStructureSplice& splice : cache_->Splices) structure = SpliceStructure(*structure, splice);
        cache_->Structure = std::move(structure);
        cache_->Earlier.reset();
        cache_->Splices.clear();
    } else {
        cache_->Structure = SpliceStructure(TDocumentStructure(), WholeText());
    }
    return cache_->Structure;
}

std::optional<int> TDocumentIndex::PartnerLine(int line) const {
    const std::shared_ptr<const TDocumentStructure> structure = Structure();
    // Walks outward from the innermost block, since the keyword on `line` may belong to a block
    // around it.
    for (int b = korvel::InnermostBlock(*structure, line); b >= 0; b = structure->Parents[static_cast<size_t>(b)]) {
        const TBlock& block = structure->Blocks[static_cast<size_t>(b)];
        const std::optional<int> end = block.Closed ? std::optional<int>(block.End) : std::nullopt;
        // A start pairs with its first middle, or else its end; an unclosed block without middles
        // has no partner.
        if (block.Start == line) return block.Middles.empty() ? end : block.Middles.front();
        if (block.Closed && block.End == line) return block.Start;
        for (size_t m = 0; m < block.Middles.size(); ++m) {
            // The last middle pairs with the end.
            if (block.Middles[m] == line) return m + 1 < block.Middles.size() ? block.Middles[m + 1] : end;
        }
    }
    return std::nullopt;
}

} // namespace korvel
