// Folded lines of the code editor's view: rows and lines of nested folds, the ranges a caret
// folds, and edits around and inside folds; a seeded property test follows every line through
// random folds and edits and checks that a fold still hides the very lines it hid.
#include "LineFolds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace korvel {
namespace {

// The rows of a text of `lines` lines as a plain walk sees them: a line is hidden when a fold
// holds it below its header.
std::string MappingProblem(const TLineFolds& folds, int lines) {
    std::vector<bool> hidden(static_cast<size_t>(lines), false);
    for (const TFoldRange& fold : folds.Folded()) {
        for (int line = fold.Start + 1; line <= fold.End && line < lines; ++line) hidden[static_cast<size_t>(line)] = true;
    }
    int row = -1;
    for (int line = 0; line < lines; ++line) {
        const bool isHidden = hidden[static_cast<size_t>(line)];
        if (!isHidden) ++row;
        if (folds.IsHidden(line) != isHidden) return "IsHidden(" + std::to_string(line) + ")";
        if (folds.RowOfLine(line) != row) return "RowOfLine(" + std::to_string(line) + ")";
        if (!isHidden && folds.LineOfRow(row) != line) return "LineOfRow(" + std::to_string(row) + ")";
    }
    if (folds.RowCount(lines) != row + 1) return "RowCount";
    return {};
}

// A document of 30 lines: a segment holding two procedures, one with an IF inside.
TLineFolds SampleFolds() {
    TLineFolds folds;
    folds.SetFoldable({{2, 25}, {4, 10}, {6, 8}, {12, 20}});
    return folds;
}

TEST(LineFoldsTest, NestedFoldsHideTheUnionOfTheirLines) {
    struct TCase {
        const char* Name;
        std::vector<int> Fold;  // headers, in order
        int RowOf11;            // the row of line 11
        int LineOfRow5;
    };
    const TCase cases[] = {
        {"nothing folded", {}, 11, 5},
        {"inner fold", {6}, 9, 5},
        {"inner, then the procedure around it", {6, 4}, 5, 11},
        {"the procedure alone", {4}, 5, 11},
        {"the segment hides everything below it", {2, 4, 12}, 2, 28},
        {"two side by side", {4, 12}, 5, 11},
    };
    for (const TCase& c : cases) {
        TLineFolds folds = SampleFolds();
        for (const int header : c.Fold) ASSERT_TRUE(folds.Fold(*folds.FoldableAt(header))) << c.Name;
        EXPECT_EQ(MappingProblem(folds, 30), "") << c.Name;
        EXPECT_EQ(folds.RowOfLine(11), c.RowOf11) << c.Name;
        EXPECT_EQ(folds.LineOfRow(5), c.LineOfRow5) << c.Name;
    }
}

TEST(LineFoldsTest, TheCaretFoldsTheInnermostOpenRangeAndTheHeaderCountsItsHiddenLines) {
    TLineFolds folds = SampleFolds();
    EXPECT_EQ(folds.FoldableAround(7), (TFoldRange{6, 8}));
    EXPECT_EQ(folds.FoldableAround(11), (TFoldRange{2, 25}));
    EXPECT_EQ(folds.FoldableAround(4), (TFoldRange{4, 10}));
    EXPECT_FALSE(folds.FoldableAround(28).has_value());
    folds.Fold({6, 8});
    // On the folded header the next press folds the procedure around it.
    EXPECT_EQ(folds.FoldableAround(6), (TFoldRange{4, 10}));
    EXPECT_EQ(folds.HiddenBelow(6), 2);
    folds.Fold({4, 10});
    EXPECT_EQ(folds.HiddenBelow(4), 6);
    EXPECT_EQ(folds.HiddenBelow(6), 0);  // hidden itself

    EXPECT_TRUE(folds.Reveal(7));  // opens both folds that hide it
    EXPECT_TRUE(folds.Empty());
    EXPECT_FALSE(folds.Reveal(7));
    EXPECT_TRUE(folds.FoldAll());
    EXPECT_EQ(folds.Folded().size(), 4u);
    EXPECT_EQ(folds.RowCount(30), 7);
    EXPECT_TRUE(folds.UnfoldAll());
    EXPECT_FALSE(folds.UnfoldAll());
}

TEST(LineFoldsTest, EditsAroundAFoldMoveItAndEditsInsideOpenIt) {
    struct TCase {
        const char* Name;
        bool Insert;
        int Line;
        int Count;
        std::vector<TFoldRange> Folded;  // of the procedure {4, 10} folded before the edit
        std::optional<TFoldRange> Foldable;  // the procedure's foldable range afterwards, by its new header
        int Header;
    };
    const TCase cases[] = {
        {"lines typed above", true, 1, 2, {{6, 12}}, TFoldRange{6, 12}, 6},
        {"a line right above the header", true, 4, 1, {{5, 11}}, TFoldRange{5, 11}, 5},
        {"lines pasted below", true, 11, 3, {{4, 10}}, TFoldRange{4, 10}, 4},
        {"a line among the hidden ones", true, 7, 1, {}, TFoldRange{4, 11}, 4},
        {"a line after the header, where Enter at its end puts it", true, 5, 1, {}, TFoldRange{4, 11}, 4},
        {"lines deleted above", false, 0, 2, {{2, 8}}, TFoldRange{2, 8}, 2},
        {"lines deleted below", false, 11, 5, {{4, 10}}, TFoldRange{4, 10}, 4},
        {"a hidden line deleted (undo)", false, 9, 1, {}, TFoldRange{4, 9}, 4},
        {"the header deleted", false, 3, 2, {}, std::nullopt, 3},
        {"everything from the header down", false, 4, 20, {}, std::nullopt, 4},
    };
    for (const TCase& c : cases) {
        TLineFolds folds;
        folds.SetFoldable({{4, 10}});
        folds.Fold({4, 10});
        if (c.Insert) {
            folds.LinesInserted(c.Line, c.Count);
        } else {
            folds.LinesDeleted(c.Line, c.Count);
        }
        EXPECT_EQ(folds.Folded(), c.Folded) << c.Name;
        EXPECT_EQ(folds.FoldableAt(c.Header), c.Foldable) << c.Name;
        EXPECT_EQ(MappingProblem(folds, 40), "") << c.Name;
    }
}

TEST(LineFoldsTest, NewFoldableRangesKeepTheFoldsTheyStillHoldAndOpenTheOthers) {
    TLineFolds folds = SampleFolds();
    folds.FoldAll();
    // The IF lost its ENDIF, the second procedure grew, a single line and a duplicate are left out.
    folds.SetFoldable({{2, 25}, {4, 10}, {12, 22}, {14, 14}, {4, 7}});
    EXPECT_EQ(folds.Folded(), (std::vector<TFoldRange>{{2, 25}, {4, 10}}));
    EXPECT_EQ(folds.Foldable(), (std::vector<TFoldRange>{{2, 25}, {4, 10}, {12, 22}}));
    EXPECT_EQ(MappingProblem(folds, 30), "");
}

// Every line has an identity; a fold remembers the identities it hid. Through random folds,
// unfolds, insertions and deletions, a fold that is still there hides exactly those lines, and a
// fold goes only when an edit added or removed lines among them (or removed its header).
TEST(LineFoldsTest, RandomEditsNeverLetAFoldHideOtherLinesThanItHid) {
    constexpr uint32_t Seeds = 200;
    constexpr int Steps = 150;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(std::max(1, n))); };
        std::vector<int> ids(40);
        for (int i = 0; i < 40; ++i) ids[static_cast<size_t>(i)] = i;
        int nextId = 40;
        TLineFolds folds;
        std::vector<TFoldRange> foldable;
        for (int i = 0; i < 12; ++i) {
            const int start = below(38);
            foldable.push_back({start, start + 1 + below(std::min(12, 39 - start))});
        }
        folds.SetFoldable(foldable);
        // The identities each folded header hides.
        const auto hiddenIds = [&](const TFoldRange& fold) {
            return std::vector<int>(ids.begin() + fold.Start, ids.begin() + fold.End + 1);
        };
        std::vector<std::vector<int>> remembered;
        const auto remember = [&] {
            remembered.clear();
            for (const TFoldRange& fold : folds.Folded()) remembered.push_back(hiddenIds(fold));
        };
        for (int step = 0; step < Steps; ++step) {
            const int lines = static_cast<int>(ids.size());
            const int action = below(5);
            if (action == 0 && !folds.Foldable().empty()) {
                folds.Fold(folds.Foldable()[static_cast<size_t>(below(static_cast<int>(folds.Foldable().size())))]);
                remember();
                continue;
            }
            if (action == 1) {
                folds.Reveal(below(lines));
                remember();
                continue;
            }
            const std::vector<std::vector<int>> before = remembered;
            const std::vector<TFoldRange> foldedBefore = folds.Folded();
            const bool insert = action <= 3;
            int at = 0;
            int count = 0;
            if (insert) {
                at = below(lines + 1);
                count = 1 + below(3);
                for (int i = 0; i < count; ++i) ids.insert(ids.begin() + at, nextId++);
                folds.LinesInserted(at, count);
            } else if (lines > 5) {
                at = below(lines - 1);
                count = 1 + below(std::min(3, lines - at - 1));
                ids.erase(ids.begin() + at, ids.begin() + at + count);
                folds.LinesDeleted(at, count);
            }
            const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            ASSERT_EQ(MappingProblem(folds, static_cast<int>(ids.size())), "") << where;
            for (const TFoldRange& fold : folds.Folded()) {
                ASSERT_LT(fold.End, static_cast<int>(ids.size())) << where;
                const std::vector<int> now = hiddenIds(fold);
                ASSERT_TRUE(std::find(before.begin(), before.end(), now) != before.end()) << where;
            }
            remember();
            // A fold the edit did not reach is still there.
            for (size_t f = 0; f < foldedBefore.size(); ++f) {
                const TFoldRange& fold = foldedBefore[f];
                const bool reached = insert ? fold.Start < at && at <= fold.End
                                            : count > 0 && at <= fold.End && at + count - 1 >= fold.Start;
                if (reached) continue;
                ASSERT_TRUE(std::find(remembered.begin(), remembered.end(), before[f]) != remembered.end()) << where;
            }
        }
    }
}

} // namespace
} // namespace korvel
