#include "LineStore.h"

#include <algorithm>
#include <cassert>

namespace korvel {

size_t TLineStore::Locate(int line, int& inBlock) const {
    assert(line >= 0 && line <= count_);
    if (blocks_.empty()) {
        inBlock = 0;
        return 0;
    }
    if (line == count_) {
        inBlock = blocks_.back().Count();
        return blocks_.size() - 1;
    }
    size_t block = lastBlock_ < blocks_.size() ? lastBlock_ : 0;
    const bool cached = firstLine_[block] <= line && line < firstLine_[block] + blocks_[block].Count();
    if (!cached) {
        if (block + 1 < blocks_.size() && firstLine_[block + 1] <= line &&
            line < firstLine_[block + 1] + blocks_[block + 1].Count()) {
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
    return blocks_[Locate(line, i)].Line(i);
}

TLineBreak TLineStore::Break(int line) const {
    int i = 0;
    return blocks_[Locate(line, i)].Breaks[static_cast<size_t>(i)];
}

TLineState TLineStore::State(int line) const {
    int i = 0;
    return blocks_[Locate(line, i)].States[static_cast<size_t>(i)];
}

TLineStore::TBlock& TLineStore::Touch(size_t block) {
    blocks_[block].CountValid = false;
    return blocks_[block];
}

void TLineStore::SetText(int line, std::string_view text) {
    ReplaceBytes(line, 0, static_cast<int>(Text(line).size()), text);
}

void TLineStore::ReplaceBytes(int line, int byte, int count, std::string_view bytes) {
    int i = 0;
    const size_t b = Locate(line, i);
    TBlock& block = Touch(b);
    const uint32_t start = block.Start(i) + static_cast<uint32_t>(byte);
    block.Text.replace(start, static_cast<size_t>(count), bytes);
    const int64_t delta = static_cast<int64_t>(bytes.size()) - count;
    for (size_t j = static_cast<size_t>(i); j < block.Ends.size(); ++j) {
        block.Ends[j] = static_cast<uint32_t>(block.Ends[j] + delta);
    }
    SplitIfLarge(b);
}

void TLineStore::SetBreak(int line, TLineBreak lineBreak) {
    int i = 0;
    blocks_[Locate(line, i)].Breaks[static_cast<size_t>(i)] = lineBreak;
}

void TLineStore::SetState(int line, TLineState state) {
    int i = 0;
    blocks_[Locate(line, i)].States[static_cast<size_t>(i)] = state;
}

void TLineStore::Insert(int at, const std::vector<std::string_view>& texts, const std::vector<TLineBreak>& breaks,
                        TLineState state) {
    assert(texts.size() == breaks.size());
    if (texts.empty()) return;
    if (blocks_.empty()) {
        blocks_.emplace_back();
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
        if (block.Count() == 0) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            firstLine_.erase(firstLine_.begin() + static_cast<std::ptrdiff_t>(b));
        } else {
            ++b;
        }
        i = 0;
    }
    if (blocks_.empty()) {
        Clear();
        return;
    }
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
    if (blocks_.empty() || blocks_.back().Count() >= TargetLinesPerBlock ||
        (blocks_.back().Text.size() >= TargetBytesPerBlock && blocks_.back().Count() > 0)) {
        if (!blocks_.empty()) FitBuiltBlock(blocks_.back());
        blocks_.emplace_back();
        blocks_.back().Ends.reserve(TargetLinesPerBlock);
        blocks_.back().Breaks.reserve(TargetLinesPerBlock);
        blocks_.back().States.reserve(TargetLinesPerBlock);
        firstLine_.push_back(count_);
    }
    TBlock& block = blocks_.back();
    block.Text += text;
    block.Ends.push_back(static_cast<uint32_t>(block.Text.size()));
    block.Breaks.push_back(lineBreak);
    block.States.push_back(state);
    ++count_;
}

void TLineStore::FinishBuild() {
    if (!blocks_.empty()) FitBuiltBlock(blocks_.back());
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
    int first = block == 0 ? 0 : firstLine_[block - 1] + blocks_[block - 1].Count();
    for (size_t b = block; b < blocks_.size(); ++b) {
        firstLine_[b] = first;
        first += blocks_[b].Count();
    }
}

void TLineStore::SplitIfLarge(size_t block) {
    const TBlock& original = blocks_[block];
    if (original.Count() <= MaxLinesPerBlock && (original.Text.size() <= MaxBytesPerBlock || original.Count() == 1)) {
        return;
    }
    TBlock source = std::move(blocks_[block]);
    std::vector<TBlock> pieces;
    int line = 0;
    while (line < source.Count()) {
        TBlock piece;
        const uint32_t base = source.Start(line);
        int end = line;
        while (end < source.Count() && end - line < TargetLinesPerBlock &&
               (end == line || source.Ends[static_cast<size_t>(end)] - base <= TargetBytesPerBlock)) {
            ++end;
        }
        const uint32_t last = source.Ends[static_cast<size_t>(end - 1)];
        piece.Text.assign(source.Text, base, last - base);
        for (int j = line; j < end; ++j) piece.Ends.push_back(source.Ends[static_cast<size_t>(j)] - base);
        const auto from = static_cast<std::ptrdiff_t>(line);
        const auto to = static_cast<std::ptrdiff_t>(end);
        piece.Breaks.assign(source.Breaks.begin() + from, source.Breaks.begin() + to);
        piece.States.assign(source.States.begin() + from, source.States.begin() + to);
        pieces.push_back(std::move(piece));
        line = end;
    }
    const auto at = static_cast<std::ptrdiff_t>(block);
    blocks_.erase(blocks_.begin() + at);
    blocks_.insert(blocks_.begin() + at, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    firstLine_.insert(firstLine_.begin() + at, pieces.size() - 1, 0);
    RenumberFrom(block);
}

void TLineStore::MergeIfSmall(size_t block) {
    // Many deletions would otherwise leave a long tail of nearly empty blocks.
    if (block + 1 >= blocks_.size()) return;
    TBlock& first = blocks_[block];
    TBlock& second = blocks_[block + 1];
    if (first.Count() + second.Count() > TargetLinesPerBlock ||
        first.Text.size() + second.Text.size() > TargetBytesPerBlock) {
        return;
    }
    const auto base = static_cast<uint32_t>(first.Text.size());
    first.Text += second.Text;
    for (uint32_t end : second.Ends) first.Ends.push_back(end + base);
    first.Breaks.insert(first.Breaks.end(), second.Breaks.begin(), second.Breaks.end());
    first.States.insert(first.States.end(), second.States.begin(), second.States.end());
    first.CountValid = false;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1);
    firstLine_.erase(firstLine_.begin() + static_cast<std::ptrdiff_t>(block) + 1);
}

} // namespace korvel
