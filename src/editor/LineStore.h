// Storage of a text's lines for documents of a million lines and more: the lines are kept in
// blocks of a few hundred, each block holding its lines' bytes back to back. An edit touches one
// block and the table of block starts, so inserting a line at the top of a huge document costs
// about as much as anywhere else, and a line takes its bytes plus 13 bytes of bookkeeping.
// Blocks are shared with snapshots of the text and copied before a change while one is held.
#pragma once

#include "CustomHighlighter.h"
#include "TextPosition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TLineStore {
    struct TBlock;

public:
    // The text (bytes and line breaks) as it was when the snapshot was taken, sharing the store's
    // blocks: taking one costs a pointer per block, and it may be read on another thread while
    // the store goes on changing on its own.
    class TSnapshot {
    public:
        // The lines joined by their line breaks, as the text is saved.
        std::string Bytes() const;
        // The same bytes handed to `write` a block of lines at a time (a few kilobytes), without
        // the whole text in memory at once; stops at, and is false after, a false from `write`.
        template <typename TWrite>
        bool ForEachPiece(TWrite write) const;
        // The lines one by one (a worker reading the text as the document splits it).
        int LineCount() const { return firstLine_.empty() ? 0 : firstLine_.back(); }
        std::string_view Line(int line) const;

    private:
        friend class TLineStore;
        std::vector<std::shared_ptr<const TBlock>> blocks_;
        std::vector<int> firstLine_;  // of each block, and the line count last
    };

    TLineStore() = default;
    TLineStore(const TLineStore&) = delete;
    TLineStore& operator=(const TLineStore&) = delete;

    TSnapshot Snapshot() const;
    // The lines joined by their line breaks, as the text is saved.
    std::string Bytes() const;

    int Count() const { return count_; }
    // Valid until the next change of the store.
    std::string_view Text(int line) const;
    TLineBreak Break(int line) const;
    TLineState State(int line) const;

    void SetText(int line, std::string_view text);
    // Replaces `count` bytes of a line from `byte` on by `bytes`, moving only what follows them:
    // a key typed in a line of megabytes copies no more than the rest of its block.
    void ReplaceBytes(int line, int byte, int count, std::string_view bytes);
    void SetBreak(int line, TLineBreak lineBreak);
    void SetState(int line, TLineState state);

    // Inserts lines before line `at` (at == Count() appends); every new line gets `state`.
    void Insert(int at, const std::vector<std::string_view>& texts, const std::vector<TLineBreak>& breaks,
                TLineState state);
    void Erase(int at, int count);
    void Clear();

    // Appends one line while a text is built from scratch; call FinishBuild() when done.
    void BuildAppend(std::string_view text, TLineBreak lineBreak, TLineState state);
    void FinishBuild();

    // The count of characters and of UTF-16 units (each line counted with its break) of the
    // lines before `line`, from a per-block cache that an edit of a block clears; used for
    // selection lengths and the offsets assistive tools ask for. Every call must pass the same
    // measure, since the cache keeps its sums.
    template <typename TMeasure>
    TTextCount CountBefore(int line, TMeasure measure) const;
    // The line holding UTF-16 unit `offset`, and the count of the lines before it.
    template <typename TMeasure>
    int LineAtUtf16(int64_t offset, TMeasure measure, TTextCount& before) const;
    // Forgets the cached counts, for when the measure itself changes.
    void InvalidateCounts() const {
        for (const auto& block : blocks_) block->CountValid = false;
    }

private:
    // A block's lines. Text, Ends and Breaks are shared with snapshots and change only in a block
    // the store alone holds (see Writable); States and the cached count are the store's own and
    // change in place, since no snapshot reads them.
    struct TBlock {
        std::string Text;
        std::vector<uint32_t> Ends;
        std::vector<TLineBreak> Breaks;
        std::vector<TLineState> States;
        mutable TTextCount CachedCount;
        mutable bool CountValid = false;

        template <typename TMeasure>
        const TTextCount& Count(TMeasure measure) const {
            if (!CountValid) {
                CachedCount = {};
                for (int i = 0; i < Count(); ++i) CachedCount += measure(Line(i));
                CountValid = true;
            }
            return CachedCount;
        }

        int Count() const { return static_cast<int>(Ends.size()); }
        uint32_t Start(int i) const { return i == 0 ? 0 : Ends[static_cast<size_t>(i) - 1]; }
        std::string_view Line(int i) const {
            return std::string_view(Text).substr(Start(i), Ends[static_cast<size_t>(i)] - Start(i));
        }
        void AppendBytes(std::string& bytes) const;
    };

    static constexpr int MaxLinesPerBlock = 512;
    static constexpr int TargetLinesPerBlock = 256;
    static constexpr size_t MaxBytesPerBlock = 64 * 1024;
    static constexpr size_t TargetBytesPerBlock = 16 * 1024;

    // The block holding `line` and the line's index in it; `line` == Count() gives the end of the
    // last block.
    size_t Locate(int line, int& inBlock) const;
    void RenumberFrom(size_t block);
    void FitBuiltBlock(TBlock& block);
    void SplitIfLarge(size_t block);
    void MergeIfSmall(size_t block);
    // The block, for a change of its lines: a copy of its own first when a snapshot shares it.
    TBlock& Writable(size_t block);
    // Writable, and its cached counts forgotten.
    TBlock& Touch(size_t block);
    const TBlock& Block(size_t block) const { return *blocks_[block]; }

    std::vector<std::shared_ptr<TBlock>> blocks_;
    std::vector<int> firstLine_;  // first line of each block
    int count_ = 0;
    mutable size_t lastBlock_ = 0;  // where the last lookup landed; reading is mostly sequential
};

template <typename TWrite>
bool TLineStore::TSnapshot::ForEachPiece(TWrite write) const {
    std::string piece;
    for (const auto& block : blocks_) {
        piece.clear();
        block->AppendBytes(piece);
        if (!write(std::string_view(piece))) return false;
    }
    return true;
}

template <typename TMeasure>
TTextCount TLineStore::CountBefore(int line, TMeasure measure) const {
    int inBlock = 0;
    const size_t target = Locate(line, inBlock);
    TTextCount count;
    for (size_t b = 0; b < target; ++b) count += Block(b).Count(measure);
    if (target < blocks_.size()) {
        for (int i = 0; i < inBlock; ++i) count += measure(Block(target).Line(i));
    }
    return count;
}

template <typename TMeasure>
int TLineStore::LineAtUtf16(int64_t offset, TMeasure measure, TTextCount& before) const {
    before = {};
    for (size_t b = 0; b < blocks_.size(); ++b) {
        const TBlock& block = Block(b);
        const TTextCount& blockCount = block.Count(measure);
        const bool lastBlock = b + 1 == blocks_.size();
        if (!lastBlock && before.Utf16Units + blockCount.Utf16Units <= offset) {
            before += blockCount;
            continue;
        }
        for (int i = 0; i < block.Count(); ++i) {
            const TTextCount lineCount = measure(block.Line(i));
            if (offset < before.Utf16Units + lineCount.Utf16Units || i + 1 == block.Count()) return firstLine_[b] + i;
            before += lineCount;
        }
    }
    return 0;
}

} // namespace korvel
