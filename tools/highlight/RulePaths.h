// Names for the ranges and attribute sets of a rules tree, as korvel-highlight prints them.
//
// A range is named by indexes from the root: "r" is the root, "r.2" the root's sub-range at
// index 2, "r.2.0" that one's first sub-range. An attribute set is named after the range that
// owns it: "PATH:def" (DefaultAttri), "PATH:num" (NumberAttri) or "PATH:gK" (the set of keyword
// group K).
#pragma once

#include "RuleRange.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvel {

// Calls `visit` with every range of the tree, each before its sub-ranges and these in order, the
// root first; the ranges are as const as `root`. Trees nest as deep as their rules file says, so
// the walk keeps its own stack.
template <typename TRange, typename TVisit>
void ForEachRange(TRange& root, TVisit&& visit) {
    std::vector<TRange*> pending{&root};
    while (!pending.empty()) {
        TRange* range = pending.back();
        pending.pop_back();
        visit(*range);
        for (size_t index = range->RangeCount(); index-- > 0;) pending.push_back(&range->RangeAt(index));
    }
}

class TRulePaths {
public:
    // Indexes the tree as it is now; the tree must outlive this object and stay unchanged.
    explicit TRulePaths(const TRuleRange& root);

    void AppendRangePath(std::string& out, const TRuleRange* range) const;
    // "?" for an attribute set that no range of the tree owns.
    void AppendAttributesName(std::string& out, const THighlighterAttributes* attributes) const;

    std::string RangePath(const TRuleRange* range) const {
        std::string path;
        AppendRangePath(path, range);
        return path;
    }
    std::string AttributesName(const THighlighterAttributes* attributes) const {
        std::string name;
        AppendAttributesName(name, attributes);
        return name;
    }

private:
    struct TRangeEntry {
        const TRuleRange* Parent;
        size_t Index;
    };
    // What an attribute set is to its range.
    static constexpr int64_t DefaultKind = -2;
    static constexpr int64_t NumberKind = -1;
    struct TAttributesEntry {
        const TRuleRange* Range;
        // DefaultKind, NumberKind, or the keyword group's index.
        int64_t Kind;
    };

    const TRuleRange& root_;
    std::unordered_map<const TRuleRange*, TRangeEntry> ranges_;
    std::unordered_map<const THighlighterAttributes*, TAttributesEntry> attributes_;
    // Paths of shallow ranges, built once; deep ones are built each time so that memory stays
    // linear in the size of the tree.
    mutable std::unordered_map<const TRuleRange*, std::string> shortPaths_;
};

} // namespace korvel
