// Scans that resume in the middle of a line, for long lines: from every resume point a full scan
// records, a part of the line scans into the tokens and the end state of the whole line.
#include "HighlightTestSupport.h"

#include "FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvel::test {
namespace {

struct TToken {
    int32_t Start;
    std::string Text;
    const THighlighterAttributes* Attributes;
    bool operator==(const TToken&) const = default;
};

// The tokens from the current token on, while they start before `readEnd`.
std::vector<TToken> ReadTokens(TRuleHighlighter& highlighter, int32_t readEnd) {
    std::vector<TToken> tokens;
    for (; !highlighter.IsLineEnd() && highlighter.TokenStart() < readEnd; highlighter.NextToken()) {
        tokens.push_back({highlighter.TokenStart(), std::string(highlighter.TokenText()), highlighter.TokenAttributes()});
    }
    return tokens;
}

// Rules where the case rule of the line's start differs from that of ranges opened in it, ranges
// close at delimiters and at the line's end, and one range (a comment) can only end with it.
const std::string Rules = R"(<UniHighlighter><Range><CaseSensitive>false</CaseSensitive>
<KW><Attri><Fore>$FF</Fore></Attri><W>MOV</W><W>movsb</W></KW>
<Range Name="Block"><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol><CaseSensitive>true</CaseSensitive>
  <KW><Attri><Fore>$FF00</Fore></Attri><W>mov</W></KW>
  <Range Name="Word"><OpenSymbol>$</OpenSymbol><CloseOnTerm>true</CloseOnTerm><AnyTerm>true</AnyTerm></Range>
</Range>
<Range Name="Comment"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol><DelimiterChars>	</DelimiterChars></Range>
</Range></UniHighlighter>)";

std::vector<std::string> Lines() {
    std::string code;
    std::string mixed;
    for (int i = 0; i < 300; ++i) {
        code += i % 7 == 0 ? "movsb\t" : "mov ax, 12 ";
        mixed += i % 5 == 0 ? "{ mov $x MOV } " : (i % 3 == 0 ? "{ Mov $abc\t" : "} movsb 7 ");
    }
    return {code, mixed, "MOV ax ; " + code, "{ mov" + mixed + "; and a comment " + code,
            std::string(5000, 'x') + " mov", std::string("mov\0 mov { $a", 13) + code};
}

// The rules of each case: the test's own, and the shipped ones.
std::string CaseRules(int index) {
    return index == 0 ? Crlf(Rules) : ReadFileBytes(ShippedRulesPath());
}

class ResumePoints : public ::testing::TestWithParam<int> {};

TEST_P(ResumePoints, APartFromAnyPointScansAsTheWholeLine) {
    const auto highlighter = std::make_unique<TRuleHighlighter>();
    highlighter->LoadFromBytes(CaseRules(GetParam()));
    for (const TLineState lineState : {static_cast<TLineState>(&highlighter->RootRange()), TLineState{}}) {
        for (const std::string& line : Lines()) {
            SCOPED_TRACE(line.substr(0, 40));
            // The whole line once, token by token, and once for its end state and resume points.
            highlighter->ResetLineState();
            highlighter->StartLine("{", 0);  // a state other than the root, for the second round
            highlighter->ScanToLineEnd();
            if (lineState != nullptr) highlighter->SetLineState(lineState);
            const TLineState start = highlighter->LineState();
            highlighter->StartLine(line, 0);
            const std::vector<TToken> tokens = ReadTokens(*highlighter, INT32_MAX);
            const TLineState end = highlighter->LineState();

            std::vector<TCustomHighlighter::TResumePoint> points;
            highlighter->RecordResumePoints(&points, 97);
            highlighter->SetLineState(start);
            highlighter->StartLine(line, 0);
            highlighter->ScanToLineEnd();
            highlighter->RecordResumePoints(nullptr, 0);
            EXPECT_EQ(highlighter->LineState(), end);
            // A NUL ends the line's text: nothing after it is scanned, nor resumed.
            ASSERT_EQ(points.empty(), line.find('\0') < 97);

            for (size_t i = 0; i < points.size(); ++i) {
                const TCustomHighlighter::TResumePoint point = points[i];
                ASSERT_TRUE(i == 0 || points[i - 1].Byte < point.Byte);
                std::vector<TToken> expected;
                for (const TToken& token : tokens) {
                    if (token.Start >= point.Byte) expected.push_back(token);
                }
                // To the line's end: the same tokens and the same end state.
                ASSERT_TRUE(highlighter->StartLinePart(line, 0, start, point, static_cast<int32_t>(line.size())));
                EXPECT_EQ(ReadTokens(*highlighter, INT32_MAX), expected) << "from " << point.Byte;
                EXPECT_EQ(highlighter->LineState(), end);
                // Up to the next point: the tokens before it.
                if (i + 1 < points.size()) {
                    const int32_t readEnd = points[i + 1].Byte;
                    ASSERT_TRUE(highlighter->StartLinePart(line, 0, start, point, readEnd));
                    std::vector<TToken> before;
                    for (const TToken& token : expected) {
                        if (token.Start < readEnd) before.push_back(token);
                    }
                    EXPECT_EQ(ReadTokens(*highlighter, readEnd), before) << "from " << point.Byte << " to " << readEnd;
                }
                // A rescan from the point records the points after it again.
                std::vector<TCustomHighlighter::TResumePoint> again;
                highlighter->RecordResumePoints(&again, 97);
                ASSERT_TRUE(highlighter->StartLinePart(line, 0, start, point, static_cast<int32_t>(line.size())));
                highlighter->ScanToLineEnd();
                highlighter->RecordResumePoints(nullptr, 0);
                EXPECT_EQ(highlighter->LineState(), end);
                EXPECT_EQ(again, std::vector<TCustomHighlighter::TResumePoint>(points.begin() + static_cast<long>(i) + 1,
                                                                                points.end()));
            }
        }
    }
}

// A scan that stops at a token start from a byte (as an edited long line's rescan does, to see
// whether it reads as before there) stands where a scan can resume: a part from there gives the
// whole line's tokens from there on. Going on from there ends the line as one scan does, with the
// same resume points.
TEST_P(ResumePoints, AScanStopsWhereItCanResumeAndGoesOnAsOneScan) {
    const auto highlighter = std::make_unique<TRuleHighlighter>();
    highlighter->LoadFromBytes(CaseRules(GetParam()));
    for (const std::string& line : Lines()) {
        SCOPED_TRACE(line.substr(0, 40));
        const TLineState start = &highlighter->RootRange();
        highlighter->SetLineState(start);
        highlighter->StartLine(line, 0);
        const std::vector<TToken> tokens = ReadTokens(*highlighter, INT32_MAX);
        const TLineState end = highlighter->LineState();
        std::vector<TCustomHighlighter::TResumePoint> points;
        highlighter->RecordResumePoints(&points, 97);
        highlighter->StartLine(line, 0);
        highlighter->ScanToLineEnd();
        highlighter->RecordResumePoints(nullptr, 0);
        const int32_t length = static_cast<int32_t>(std::min(line.size(), line.find('\0')));

        int stops = 0;
        for (int32_t byte = 0; byte <= length + 1; byte += 5) {
            std::vector<TCustomHighlighter::TResumePoint> again;
            highlighter->RecordResumePoints(&again, 97);
            highlighter->SetLineState(start);
            highlighter->StartLine(line, 0);
            int32_t at = -1;
            const bool stopped = highlighter->ScanToTokenStartFrom(byte, at);
            const TCustomHighlighter::TResumePoint stop{at, highlighter->LineState()};
            if (stopped) highlighter->ScanToLineEnd();
            highlighter->RecordResumePoints(nullptr, 0);
            ASSERT_EQ(highlighter->LineState(), end) << byte;
            ASSERT_EQ(again, points) << byte;
            // Past the last token start there is nowhere to stop.
            ASSERT_TRUE(!stopped || byte <= tokens.back().Start) << byte;
            if (!stopped) continue;
            ++stops;
            ASSERT_GE(at, byte);
            ASSERT_TRUE(highlighter->StartLinePart(line, 0, start, stop, static_cast<int32_t>(line.size())));
            std::vector<TToken> expected;
            for (const TToken& token : tokens) {
                if (token.Start >= at) expected.push_back(token);
            }
            ASSERT_FALSE(expected.empty() || expected.front().Start != at) << byte;
            ASSERT_EQ(ReadTokens(*highlighter, INT32_MAX), expected) << byte;
            ASSERT_EQ(highlighter->LineState(), end) << byte;
        }
        EXPECT_GT(stops, length / 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ResumePoints, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& rules) {
    return rules.param == 0 ? std::string("TestRules") : std::string("ShippedRules");
});

} // namespace
} // namespace korvel::test
