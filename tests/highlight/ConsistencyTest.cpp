// Invariants that tie scans together: the line break style does not matter, a line scanned from
// its stored predecessor state equals the same line in one pass, and loading rules twice equals
// loading them once. Every token is non-empty except an empty line's one, and tokens tile the
// line up to its end (or a NUL byte).
#include "HighlightTestSupport.h"

#include "FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvel::test {
namespace {

// One line's scan result; the defaulted comparison checks the tokens and the state left at the
// line's end together.
struct TLineScan {
    std::vector<TScannedToken> Tokens;
    TLineState EndState;
    bool operator==(const TLineScan&) const = default;
};

// One pass from the root, as an editor's full rescan.
std::vector<TLineScan> ScanInOnePass(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines) {
    // Clears the state first so the first line starts at the root, and each later line continues
    // from the state the line before it left.
    std::vector<TLineScan> scans;
    highlighter.ResetLineState();
    for (std::string_view line : lines) {
        std::vector<TScannedToken> tokens = ScanTokens(highlighter, line);
        // Taken right after the line's tokens are scanned, so it is the state the next line will
        // start from.
        scans.push_back({std::move(tokens), highlighter.LineState()});
    }
    return scans;
}

std::string ReadSource(const std::string& relativePath) {
    return ReadFileBytes(std::string(KORVEL_SOURCE_DIR) + "/" + relativePath);
}

// Rules that nest, close in every way and switch letter case, to go with the shipped ones.
const std::string NestedRules = Crlf(R"(<UniHighlighter><Range><CaseSensitive>false</CaseSensitive>
<KW><W>MOV</W><W>(</W></KW>
<Range Name="Block"><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol><DelimiterChars>	{}()</DelimiterChars>
  <KW><W>mov</W></KW>
  <Range Name="Paren"><OpenSymbol>(</OpenSymbol><CloseSymbol>)</CloseSymbol><CloseOnEol>true</CloseOnEol>
    <Range Name="Word"><OpenSymbol>$</OpenSymbol><CloseOnTerm>true</CloseOnTerm><AnyTerm>true</AnyTerm></Range>
  </Range>
</Range>
<Range Name="Comment"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>
</Range></UniHighlighter>)");

// Lines end in CR LF and the last has no break, so both the break handling and a final
// unterminated line are scanned.
const std::string NestedText = "mov { a (b $c) mov\r\n(x $y\r\n\r\n} MOV ; {\r\n{{ ( $\r\n}}} end";

struct TCase {
    const char* Name;
    std::string Rules;
    std::string Text;
};

std::vector<TCase> Cases() {
    return {{"shipped rules", ReadSource("data/Syntax.hgl"), ReadSource("tests/highlight/reference/syntax-program.asm")},
            {"nested rules", NestedRules, NestedText}};
}

TEST(Consistency, LfAndCrLfGiveTheSameTokens) {
    for (const TCase& c : Cases()) {
        std::string lf = c.Text;
        lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
        // Without any CR the two scans below would read the same bytes and the comparison would
        // prove nothing.
        ASSERT_NE(lf, c.Text) << c.Name << ": the text must use CR LF";
        TRuleHighlighter highlighter;
        highlighter.LoadFromBytes(c.Rules);
        EXPECT_EQ(ScanInOnePass(highlighter, SplitLines(lf)), ScanInOnePass(highlighter, SplitLines(c.Text))) << c.Name;
    }
}

TEST(Consistency, EachLineFromItsStoredStateEqualsOnePass) {
    for (const TCase& c : Cases()) {
        TRuleHighlighter highlighter;
        highlighter.LoadFromBytes(c.Rules);
        const std::vector<std::string_view> lines = SplitLines(c.Text);
        const std::vector<TLineScan> onePass = ScanInOnePass(highlighter, lines);

        // Last line first, so that no line can lean on the scan before it.
        for (size_t n = lines.size(); n-- > 0;) {
            if (n == 0) {
                highlighter.ResetLineState();
            } else {
                // Restores the end state the one-pass scan recorded for the line before, as an
                // editor does when it rescans a single line.
                highlighter.SetLineState(onePass[n - 1].EndState);
            }
            std::vector<TScannedToken> tokens = ScanTokens(highlighter, lines[n]);
            EXPECT_EQ((TLineScan{std::move(tokens), highlighter.LineState()}), onePass[n]) << c.Name << ", line " << n;
        }
    }
}

TEST(Consistency, RulesLoadedTwiceScanAsLoadedOnce) {
    for (const TCase& c : Cases()) {
        TRuleHighlighter once;
        once.LoadFromBytes(c.Rules);
        TRuleHighlighter twice;
        twice.LoadFromBytes(c.Rules);
        const std::vector<std::string_view> lines = SplitLines(c.Text);
        ScanInOnePass(twice, lines);
        // Reloading into a highlighter that has already scanned and carries a line state; the
        // scans below show the reload leaves nothing behind from the first load.
        twice.LoadFromBytes(c.Rules);

        const std::vector<TLineScan> first = ScanInOnePass(once, lines);
        const std::vector<TLineScan> second = ScanInOnePass(twice, lines);
        ASSERT_EQ(first.size(), second.size());
        for (size_t n = 0; n < first.size(); ++n) {
            EXPECT_EQ(first[n].Tokens, second[n].Tokens) << c.Name << ", line " << n;
            // The end states point into each highlighter's own ranges, so the two cannot match
            // directly; their paths from the root can.
            EXPECT_EQ(TRulePaths(once.RootRange()).RangePath(static_cast<const TRuleRange*>(first[n].EndState)),
                      TRulePaths(twice.RootRange()).RangePath(static_cast<const TRuleRange*>(second[n].EndState)))
                << c.Name << ", line " << n;
        }
    }
}

TEST(Consistency, TokensTileEachLineAndAreNeverEmptyExceptOnAnEmptyLine) {
    for (const TCase& c : Cases()) {
        TRuleHighlighter highlighter;
        highlighter.LoadFromBytes(c.Rules);
        std::vector<std::string_view> lines = SplitLines(c.Text);
        // Built with an explicit length because a plain literal would stop at the NUL.
        const std::string withNul("ab\0cd", 5);
        lines.push_back(withNul);
        highlighter.ResetLineState();
        for (std::string_view line : lines) {
            highlighter.StartLine(line, 0);
            // Each token must begin where the previous one ended, starting at 0, so the tokens
            // leave no gap and do not overlap.
            size_t expectedStart = 0;
            while (!highlighter.IsLineEnd()) {
                ASSERT_EQ(static_cast<size_t>(highlighter.TokenStart()), expectedStart) << c.Name;
                // Every token, the empty one included, must carry attributes to draw with.
                ASSERT_NE(highlighter.TokenAttributes(), nullptr) << c.Name;
                // An empty line still yields a token, and only there may its text be empty.
                if (!line.empty()) {
                    ASSERT_FALSE(highlighter.TokenText().empty()) << c.Name << ": " << line;
                }
                expectedStart += highlighter.TokenText().size();
                highlighter.NextToken();
            }
            // Tokens stop at the first NUL or at the line's end; find gives npos when there is
            // none, so the minimum is the line's size. For "ab\0cd" find gives 2, so the tokens
            // must cover exactly "ab".
            EXPECT_EQ(expectedStart, std::min(line.size(), line.find('\0'))) << c.Name << ": " << line;
        }
    }
}

} // namespace
} // namespace korvel::test
