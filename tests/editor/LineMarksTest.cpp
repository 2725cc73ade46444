// Breakpoint marks follow the text as the user edits it: lines added or removed above a mark move
// it, a mark on a removed line goes, and a new text clears them.
#include "LineMarks.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(LineMarksTest, MarksMoveWithTheLinesAroundThem) {
    const struct {
        const char* name;
        std::function<void(TTextLines&)> edit;
        std::vector<int> marks;  // after the edit; before it on lines 1, 3 and 5 of "0\n1\n...\n6"
    } cases[] = {
        {"two lines inserted above all", [](TTextLines& t) { t.Insert({0, 0}, TTextFragment::FromText("a\nb\n", TLineBreak::Lf)); }, {3, 5, 7}},
        {"a line break typed at the end of a marked line", [](TTextLines& t) { t.Insert({3, 1}, TTextFragment::FromText("\n", TLineBreak::Lf)); }, {1, 3, 6}},
        {"a line break typed at its start", [](TTextLines& t) { t.Insert({3, 0}, TTextFragment::FromText("\n", TLineBreak::Lf)); }, {1, 3, 6}},
        {"text typed inside a line", [](TTextLines& t) { t.Insert({3, 1}, TTextFragment::SingleLine("x")); }, {1, 3, 5}},
        {"the lines between two marks removed", [](TTextLines& t) { t.Delete({1, 1}, {3, 0}); }, {1, 3}},
        // The edit joins line 3's start to line 4: line 3 stays, as the line a mark was on.
        {"a marked line's text removed with its break", [](TTextLines& t) { t.Delete({3, 0}, {4, 0}); }, {1, 3, 4}},
        {"a marked line removed with the break before it", [](TTextLines& t) { t.Delete({2, 1}, {3, 1}); }, {1, 4}},
        {"lines below every mark removed", [](TTextLines& t) { t.Delete({5, 1}, {6, 1}); }, {1, 3, 5}},
        {"a new text loaded", [](TTextLines& t) { t.LoadFromBytes("x\ny\n"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTextLines text;
        text.LoadFromBytes("0\n1\n2\n3\n4\n5\n6");
        TLineMarks marks;
        text.AddListener(&marks);
        for (const int line : {1, 3, 5}) marks.Set(line, true);
        int changes = 0;
        marks.OnChanged([&] { ++changes; });
        c.edit(text);
        EXPECT_EQ(marks.Lines(), c.marks);
        EXPECT_EQ(changes > 0, c.marks != (std::vector<int>{1, 3, 5}));
        text.RemoveListener(&marks);
    }
}

TEST(LineMarksTest, ToggleSetsAndClears) {
    TLineMarks marks;
    int changes = 0;
    marks.OnChanged([&] { ++changes; });
    EXPECT_TRUE(marks.Toggle(4));
    EXPECT_TRUE(marks.Has(4));
    EXPECT_FALSE(marks.Toggle(4));
    EXPECT_TRUE(marks.Empty());
    marks.Set(-1, true);  // no such line
    marks.Set(2, false);  // not there: no change
    EXPECT_TRUE(marks.Empty());
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace korvel
