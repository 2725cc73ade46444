/*
 * Keeps a document's lines in blocks held by shared pointers, with a table of each block's first
 * line, and finds a line's block by a cached guess, its neighbour or a binary search. Every change
 * of text, breaks or line count first takes the block through Writable or Touch, so a block shared
 * with a snapshot is copied and the snapshot keeps the old bytes. After an edit, RenumberFrom
 * repairs the first-line table from the changed block on, and SplitIfLarge or MergeIfSmall keep
 * blocks near their target size. A text built from scratch goes through BuildAppend, and
 * FinishBuild sizes the last block's memory.
 */
#include "LineStore.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace korvel {

size_t TLineStore::Locate(int line, int& inBlock) const {
    assert(line >= 0 && line <= count_);
    if (blocks_.empty()) {
        inBlock = 0;
        return 0;
    }
    // Count() lies in no block's range, so it is answered before the search as the end of the last
    // block, where lines are appended.
    if (line == count_) {
        inBlock = blocks_.back()->Count();
        return blocks_.size() - 1;
    }
    // lastBlock_ can point past the end after blocks were erased, so it falls back to block 0.
    size_t block = lastBlock_ < blocks_.size() ? lastBlock_ : 0;
    const bool cached = firstLine_[block] <= line && line < firstLine_[block] + Block(block).Count();
    if (!cached) {
        if (block + 1 < blocks_.size() && firstLine_[block + 1] <= line &&
            line < firstLine_[block + 1] + Block(block + 1).Count()) {
            ++block;
        } else {
            const auto it = std::upper_bound(firstLine_.begin(), firstLine_.end(), line);
            block = static_cast<size_t>(it - firstLine_.begin()) - 1;
        }
    }
    lastBlock_ = block;
    inBlock = line - firstLine_[block];
    return block;
}

std::string_view TLineStore::Text(int line) const {
    int i = 0;
    return Block(Locate(line, i)).Line(i);
}

TLineBreak TLineStore::Break(int line) const {
    int i = 0;
    return Block(Locate(line, i)).Breaks[static_cast<size_t>(i)];
}

TLineState TLineStore::State(int line) const {
    int i = 0;
    return Block(Locate(line, i)).States[static_cast<size_t>(i)];
}

TLineStore::TBlock& TLineStore::Writable(size_t block) {
    std::shared_ptr<TBlock>& shared = blocks_[block];
    // A count above one means a snapshot holds the block too; the store takes a copy so the
    // snapshot goes on reading the old lines.
    if (shared.use_count() > 1) {
        shared = std::make_shared<TBlock>(*shared);
    } else {
        // A snapshot that let go of the block on another thread has finished reading it.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *shared;
}

TLineStore::TBlock& TLineStore::Touch(size_t block) {
    TBlock& writable = Writable(block);
    // The lines' measures may change, so the cached character and UTF-16 sums are dropped.
    writable.CountValid = false;
    return writable;
}

void TLineStore::TBlock::AppendBytes(std::string& bytes) const {
    for (int i = 0; i < Count(); ++i) {
        bytes += Line(i);
        bytes += LineBreakBytes(Breaks[static_cast<size_t>(i)]);
    }
}

TLineStore::TSnapshot TLineStore::Snapshot() const {
    TSnapshot snapshot;
    snapshot.firstLine_.reserve(firstLine_.size() + 1);
    snapshot.firstLine_.insert(snapshot.firstLine_.end(), firstLine_.begin(), firstLine_.end());
    // The line count goes last, so LineCount() reads it and Line() can search the block starts
    // without it.
    snapshot.firstLine_.push_back(count_);
    snapshot.blocks_.assign(blocks_.begin(), blocks_.end());
    return snapshot;
}

std::string_view TLineStore::TSnapshot::Line(int line) const {
    const auto after = std::upper_bound(firstLine_.begin(), firstLine_.end() - 1, line);
    const size_t block = static_cast<size_t>(after - firstLine_.begin()) - 1;
    return blocks_[block]->Line(line - firstLine_[block]);
}

std::string TLineStore::TSnapshot::Bytes() const {
    std::string bytes;
    size_t size = 0;
    // Reserves the text plus two bytes per line break as an estimate; the string grows past it if
    // needed.
    for (const auto& block : blocks_) size += block->Text.size() + 2 * block->Breaks.size();
    bytes.reserve(size);
    for (const auto& block : blocks_) block->AppendBytes(bytes);
    return bytes;
}

std::string TLineStore::Bytes() const { return Snapshot().Bytes(); }

void TLineStore::SetText(int line, std::string_view text) {
    ReplaceBytes(line, 0, static_cast<int>(Text(line).size()), text);
}

void TLineStore::ReplaceBytes(int line, int byte, int count, std::string_view bytes) {
    int i = 0;
    const size_t b = Locate(line, i);
    TBlock& block = Touch(b);
    const uint32_t start = block.Start(i) + static_cast<uint32_t>(byte);
    block.Text.replace(start, static_cast<size_t>(count), bytes);
    // The size change may be negative; the unsigned ends still come out right by wrapping.
    // Removing 3 bytes and inserting 5 adds 2 to the end of this line and every later line of the
    // block.
    const int64_t delta = static_cast<int64_t>(bytes.size()) - count;
    for (size_t j = static_cast<size_t>(i); j < block.Ends.size(); ++j) {
        block.Ends[j] = static_cast<uint32_t>(block.Ends[j] + delta);
    }
    // The line count does not change, so no renumbering; only a block grown past its byte limit is
    // split.
    SplitIfLarge(b);
}

void TLineStore::SetBreak(int line, TLineBreak lineBreak) {
    int i = 0;
    const size_t b = Locate(line, i);
    Writable(b).Breaks[static_cast<size_t>(i)] = lineBreak;
}

void TLineStore::SetState(int line, TLineState state) {
    int i = 0;
    // Writes in place without copying, since States are the store's own and no snapshot reads
    // them.
    blocks_[Locate(line, i)]->States[static_cast<size_t>(i)] = state;
}

void TLineStore::Insert(int at, const std::vector<std::string_view>& texts, const std::vector<TLineBreak>& breaks,
                        TLineState state) {
    assert(texts.size() == breaks.size());
    if (texts.empty()) return;
    // An empty store gets one empty block, so Locate has a block to point into.
    if (blocks_.empty()) {
        blocks_.push_back(std::make_shared<TBlock>());
        firstLine_.push_back(0);
    }
    int i = 0;
    const size_t b = Locate(at, i);
    TBlock& block = Touch(b);
    const uint32_t start = block.Start(i);

    std::string inserted;
    size_t total = 0;
    for (std::string_view text : texts) total += text.size();
    inserted.reserve(total);
    std::vector<uint32_t> ends;
    ends.reserve(texts.size());
    for (std::string_view text : texts) {
        inserted += text;
        ends.push_back(static_cast<uint32_t>(start + inserted.size()));
    }
    block.Text.insert(start, inserted);
    for (size_t j = static_cast<size_t>(i); j < block.Ends.size(); ++j) {
        block.Ends[j] = static_cast<uint32_t>(block.Ends[j] + inserted.size());
    }
    const auto pos = static_cast<std::ptrdiff_t>(i);
    block.Ends.insert(block.Ends.begin() + pos, ends.begin(), ends.end());
    block.Breaks.insert(block.Breaks.begin() + pos, breaks.begin(), breaks.end());
    block.States.insert(block.States.begin() + pos, texts.size(), state);
    count_ += static_cast<int>(texts.size());
    // Every later block now starts further down.
    RenumberFrom(b);
    SplitIfLarge(b);
}

void TLineStore::Erase(int at, int count) {
    assert(at >= 0 && count >= 0 && at + count <= count_);
    if (count == 0) return;
    int i = 0;
    size_t b = Locate(at, i);
    const size_t firstTouched = b;
    int remaining = count;
    while (remaining > 0) {
        TBlock& block = Touch(b);
        // Takes the lines of this block from `i` on, at most as many as remain, so an erase can
        // span blocks.
        const int take = std::min(remaining, block.Count() - i);
        const uint32_t start = block.Start(i);
        const uint32_t end = block.Ends[static_cast<size_t>(i + take - 1)];
        block.Text.erase(start, end - start);
        const auto first = static_cast<std::ptrdiff_t>(i);
        const auto last = static_cast<std::ptrdiff_t>(i + take);
        block.Ends.erase(block.Ends.begin() + first, block.Ends.begin() + last);
        for (size_t j = static_cast<size_t>(i); j < block.Ends.size(); ++j) block.Ends[j] -= end - start;
        block.Breaks.erase(block.Breaks.begin() + first, block.Breaks.begin() + last);
        block.States.erase(block.States.begin() + first, block.States.begin() + last);
        remaining -= take;
        count_ -= take;
        // An emptied block is removed and the next one slides into index `b`, so `b` stays;
        // otherwise the erase goes on at the next block's first line.
        if (block.Count() == 0) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            firstLine_.erase(firstLine_.begin() + static_cast<std::ptrdiff_t>(b));
        } else {
            ++b;
        }
        i = 0;
    }
    if (blocks_.empty()) {
        // Clear also resets the lookup cache, which would otherwise point at a block that is gone.
        Clear();
        return;
    }
    // The first touched block may have been the last one and removed, so the renumbering starts at
    // the last remaining block instead.
    const size_t from = std::min(firstTouched, blocks_.size() - 1);
    RenumberFrom(from);
    MergeIfSmall(from);
}

void TLineStore::Clear() {
    blocks_.clear();
    firstLine_.clear();
    count_ = 0;
    lastBlock_ = 0;
}

void TLineStore::BuildAppend(std::string_view text, TLineBreak lineBreak, TLineState state) {
    // A new block starts when the last one holds the target line count, or the target bytes with
    // at least one line; a single line longer than the target bytes therefore ends up alone in its
    // block.
    if (blocks_.empty() || Block(blocks_.size() - 1).Count() >= TargetLinesPerBlock ||
        (Block(blocks_.size() - 1).Text.size() >= TargetBytesPerBlock && Block(blocks_.size() - 1).Count() > 0)) {
        // The block being left is sized before the next one starts.
        FinishBuild();
        auto fresh = std::make_shared<TBlock>();
        fresh->Ends.reserve(TargetLinesPerBlock);
        fresh->Breaks.reserve(TargetLinesPerBlock);
        fresh->States.reserve(TargetLinesPerBlock);
        blocks_.push_back(std::move(fresh));
        firstLine_.push_back(count_);
    }
    TBlock& block = Writable(blocks_.size() - 1);
    block.Text += text;
    block.Ends.push_back(static_cast<uint32_t>(block.Text.size()));
    block.Breaks.push_back(lineBreak);
    block.States.push_back(state);
    ++count_;
}

void TLineStore::FinishBuild() {
    if (!blocks_.empty()) FitBuiltBlock(Writable(blocks_.size() - 1));
}

void TLineStore::FitBuiltBlock(TBlock& block) {
    if (block.Text.size() <= MaxBytesPerBlock) {
        block.Text.shrink_to_fit();
    } else {
        // A block this large is one long line: room to type in it without copying megabytes
        // into new memory at the first key. Untouched, the room costs no memory.
        block.Text.reserve(block.Text.size() + block.Text.size() / 16);
    }
}

void TLineStore::RenumberFrom(size_t block) {
    // A block's first line follows from the one before it, so renumbering needs only the blocks
    // from `block` on.
    int first = block == 0 ? 0 : firstLine_[block - 1] + Block(block - 1).Count();
    for (size_t b = block; b < blocks_.size(); ++b) {
        firstLine_[b] = first;
        first += Block(b).Count();
    }
}

void TLineStore::SplitIfLarge(size_t block) {
    const TBlock& source = Block(block);
    // Splits at more than 512 lines, or more than 64 KiB when the block has two lines or more; one
    // long line is never split.
    if (source.Count() <= MaxLinesPerBlock && (source.Text.size() <= MaxBytesPerBlock || source.Count() == 1)) {
        return;
    }
    std::vector<std::shared_ptr<TBlock>> pieces;
    int line = 0;
    while (line < source.Count()) {
        auto piece = std::make_shared<TBlock>();
        const uint32_t base = source.Start(line);
        int end = line;
        // Each piece takes up to 256 lines and lines while its bytes stay within 16 KiB, but
        // always at least one line. 600 short lines give pieces of 256, 256 and 88.
        while (end < source.Count() && end - line < TargetLinesPerBlock &&
               (end == line || source.Ends[static_cast<size_t>(end)] - base <= TargetBytesPerBlock)) {
            ++end;
        }
        const uint32_t last = source.Ends[static_cast<size_t>(end - 1)];
        piece->Text.assign(source.Text, base, last - base);
        for (int j = line; j < end; ++j) piece->Ends.push_back(source.Ends[static_cast<size_t>(j)] - base);
        const auto from = static_cast<std::ptrdiff_t>(line);
        const auto to = static_cast<std::ptrdiff_t>(end);
        piece->Breaks.assign(source.Breaks.begin() + from, source.Breaks.begin() + to);
        piece->States.assign(source.States.begin() + from, source.States.begin() + to);
        pieces.push_back(std::move(piece));
        line = end;
    }
    const auto at = static_cast<std::ptrdiff_t>(block);
    // `source` refers to the block still in blocks_, so it is erased only after every piece was
    // copied out of it.
    blocks_.erase(blocks_.begin() + at);
    blocks_.insert(blocks_.begin() + at, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    // Placeholders for the extra pieces; RenumberFrom fills in their first lines.
    firstLine_.insert(firstLine_.begin() + at, pieces.size() - 1, 0);
    RenumberFrom(block);
}

void TLineStore::MergeIfSmall(size_t block) {
    // Many deletions would otherwise leave a long tail of nearly empty blocks.
    if (block + 1 >= blocks_.size()) return;
    const TBlock& second = Block(block + 1);
    // Merges only when the two blocks together stay within 256 lines and 16 KiB, so a merge never
    // has to be split again at once.
    if (Block(block).Count() + second.Count() > TargetLinesPerBlock ||
        Block(block).Text.size() + second.Text.size() > TargetBytesPerBlock) {
        return;
    }
    TBlock& first = Touch(block);
    const auto base = static_cast<uint32_t>(first.Text.size());
    first.Text += second.Text;
    // The second block's ends are shifted by the first block's length, since its bytes now follow
    // them.
    for (uint32_t end : second.Ends) first.Ends.push_back(end + base);
    first.Breaks.insert(first.Breaks.end(), second.Breaks.begin(), second.Breaks.end());
    first.States.insert(first.States.end(), second.States.begin(), second.States.end());
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1);
    // The merged block keeps its first line, and the blocks after it keep theirs, so no
    // renumbering is needed.
    firstLine_.erase(firstLine_.begin() + static_cast<std::ptrdiff_t>(block) + 1);
}

} // namespace korvel
