#include "RulePaths.h"

#include <charconv>
#include <vector>

namespace korvel {

namespace {

constexpr size_t CachedPathDepth = 16;

void AppendNumber(std::string& out, uint64_t number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

} // namespace

TRulePaths::TRulePaths(const TRuleRange& root) : root_(root) {
    ForEachRange(root, [this](const TRuleRange& range) {
        attributes_.try_emplace(&range.DefaultAttri, TAttributesEntry{&range, DefaultKind});
        attributes_.try_emplace(&range.NumberAttri, TAttributesEntry{&range, NumberKind});
        for (size_t group = 0; group < range.SymbolGroupCount(); ++group) {
            attributes_.try_emplace(range.SymbolGroupAt(group).Attributes,
                                    TAttributesEntry{&range, static_cast<int64_t>(group)});
        }
        for (size_t index = 0; index < range.RangeCount(); ++index) {
            ranges_.emplace(&range.RangeAt(index), TRangeEntry{&range, index});
        }
    });
}

void TRulePaths::AppendRangePath(std::string& out, const TRuleRange* range) const {
    if (const auto cached = shortPaths_.find(range); cached != shortPaths_.end()) {
        out += cached->second;
        return;
    }
    std::vector<size_t> indexes;
    for (const TRuleRange* step = range; step != &root_;) {
        const auto entry = ranges_.find(step);
        if (entry == ranges_.end()) {
            out += '?';
            return;
        }
        indexes.push_back(entry->second.Index);
        step = entry->second.Parent;
    }
    std::string path = "r";
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
        path += '.';
        AppendNumber(path, *index);
    }
    out += path;
    if (indexes.size() <= CachedPathDepth) shortPaths_.emplace(range, std::move(path));
}

void TRulePaths::AppendAttributesName(std::string& out, const THighlighterAttributes* attributes) const {
    const auto entry = attributes_.find(attributes);
    if (entry == attributes_.end()) {
        out += '?';
        return;
    }
    AppendRangePath(out, entry->second.Range);
    if (entry->second.Kind == DefaultKind) {
        out += ":def";
    } else if (entry->second.Kind == NumberKind) {
        out += ":num";
    } else {
        out += ":g";
        AppendNumber(out, static_cast<uint64_t>(entry->second.Kind));
    }
}

} // namespace korvel
