// What an editor keeps for some of its lines (its long ones), by line number: the entries follow
// their lines when lines are inserted or deleted before them.
#pragma once

#include <unordered_map>
#include <utility>

namespace korvel {

template <typename TValue>
class TLongLineMap {
public:
    TValue* Find(int line) {
        const auto found = entries_.find(line);
        return found == entries_.end() ? nullptr : &found->second;
    }
    const TValue* Find(int line) const {
        const auto found = entries_.find(line);
        return found == entries_.end() ? nullptr : &found->second;
    }
    TValue& operator[](int line) { return entries_[line]; }
    void Erase(int line) {
        if (!entries_.empty()) entries_.erase(line);
    }
    void Clear() { entries_.clear(); }

    // `count` lines were inserted at `line`.
    void LinesInserted(int line, int count) { Move(line, count); }
    // `count` lines were deleted at `line`: their entries go.
    void LinesDeleted(int line, int count) { Move(line, -count); }

private:
    void Move(int from, int by) {
        if (entries_.empty()) return;
        std::unordered_map<int, TValue> moved;
        for (auto& [line, value] : entries_) {
            if (line < from) {
                moved.emplace(line, std::move(value));
            } else if (line + by >= from) {
                moved.emplace(line + by, std::move(value));
            }
        }
        entries_ = std::move(moved);
    }

    std::unordered_map<int, TValue> entries_;
};

} // namespace korvel
