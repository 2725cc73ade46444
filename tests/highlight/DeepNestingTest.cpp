// Rules nested as deep as a file can make them, and symbols as long as a file can make them:
// loading, preparing, scanning, clearing and destroying must not exhaust the stack.
#include "HighlightTestSupport.h"
#include "RulesReader.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// Serves both as the nesting depth of the generated rules and as the length of the scanned lines,
// so each "(" of a line opens one level.
constexpr size_t Depth = 100000;

// Depth ranges, each inside the one before, every one opened by "(" and closed by ")".
std::string NestedRules(size_t depth, bool closed) {
    std::string rules = "<UniHighlighter>\r\n<Range Name=\"Root\">\r\n";
    // Each level adds 63 bytes of range line and, when closed, 8 bytes of "</Range>", 71 in all,
    // so 80 per level reserves the whole text at once.
    rules.reserve(depth * 80);
    for (size_t level = 0; level < depth; ++level) {
        rules += "<Range><OpenSymbol>(</OpenSymbol><CloseSymbol>)</CloseSymbol>\r\n";
    }
    // An unclosed text stops after the last range line, leaving every range and the root open for
    // the cut-off-file test.
    if (!closed) return rules;
    for (size_t level = 0; level < depth; ++level) rules += "</Range>";
    rules += "\r\n</Range>\r\n</UniHighlighter>\r\n";
    return rules;
}

TEST(DeepNesting, RangesNestedAHundredThousandDeepLoadPrepareScanAndGo) {
    auto highlighter = std::make_unique<TRuleHighlighter>();
    highlighter->LoadFromBytes(NestedRules(Depth, true));

    const TRuleRange* deepest = &highlighter->RootRange();
    // Walks down the only child of each level; after the loop, deepest is the innermost range,
    // Depth levels below the root.
    for (size_t level = 0; level < Depth; ++level) {
        ASSERT_EQ(deepest->RangeCount(), 1u);
        deepest = &deepest->RangeAt(0);
    }

    const std::string opening(Depth, '(');
    highlighter->StartLine(opening, 0);
    highlighter->ScanToLineEnd();
    EXPECT_EQ(highlighter->CurrentRange(), deepest);

    // The second line continues from the first line's state, and Depth - 1 closers leave one level
    // open: the root's only child.
    const std::string closing(Depth - 1, ')');
    highlighter->StartLine(closing, 1);
    highlighter->ScanToLineEnd();
    EXPECT_EQ(highlighter->CurrentRange(), &highlighter->RootRange().RangeAt(0));

    highlighter->RootRange().Unprepare();
    highlighter->Prepare();
    highlighter->Clear();
    EXPECT_EQ(highlighter->RootRange().RangeCount(), 0u);

    // Loads and scans again so that the destruction below meets a prepared tree whose current
    // range is the innermost.
    highlighter->LoadFromBytes(NestedRules(Depth, true));
    highlighter->StartLine(opening, 0);
    highlighter->ScanToLineEnd();
    // Destroyed while prepared and deep in the tree.
    highlighter.reset();
}

TEST(DeepNesting, DeepFileCutOffFailsAndKeepsWhatWasRead) {
    TRuleHighlighter highlighter;
    try {
        highlighter.LoadFromBytes(NestedRules(Depth, false));
        FAIL() << "a file cut off inside its ranges loads";
    } catch (const RulesFileError& error) {
        // The error names line Depth + 2: the two header lines plus one line per range read.
        EXPECT_EQ(std::string(error.what()),
                  "Unexpected end of text: closing tag /Range was not found. Line " + std::to_string(Depth + 2));
    }
    // The ranges read before the error stay loaded: two "(" open two nested levels, and both are
    // still open at the line end.
    EXPECT_EQ(ScanLine(highlighter, "(("), "(=r.0:def|(=r.0.0:def -> r.0.0");
}

TEST(DeepNesting, VeryLongSymbolsBuildDeepCharacterTrees) {
    const std::string keyword(1000000, 'k');
    auto highlighter = LoadRules("<UniHighlighter><Range><KW><W>" + keyword + "</W><W>" + keyword +
                                 "x</W></KW></Range></UniHighlighter>");
    // The third word runs past the keyword with y, so only the first two words are keywords, of
    // 1000000 and 1000001 characters.
    highlighter->StartLine(keyword + " " + keyword + "x " + keyword + "y", 0);
    std::vector<size_t> keywordLengths;
    while (!highlighter->IsLineEnd()) {
        // The rules hold one keyword group, so its attributes mark exactly the keyword tokens.
        if (highlighter->TokenAttributes() == &highlighter->RootRange().GroupAttributeAt(0)) {
            keywordLengths.push_back(highlighter->TokenText().size());
        }
        highlighter->NextToken();
    }
    EXPECT_EQ(keywordLengths, (std::vector<size_t>{keyword.size(), keyword.size() + 1}));
}

} // namespace
} // namespace korvel::test
