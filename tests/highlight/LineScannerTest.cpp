// The line scanner: tokens, their attribute sets and the range in force after each line.
//
// Each case gives rules, a text and, for every line, its tokens as "text=ATTR|..." followed by
// " -> " and the range in force after the line. Lines are scanned in order from the root.
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// One table row: rules, a text and the expected ScanLine result of each line, scanned with the
// state carried from line to line.
struct TScanCase {
    // Printed in failures and turned by CaseName into the test name, so it must hold letters or
    // digits and differ between cases in them.
    const char* Situation;
    // The full rules text with "\n" breaks; LoadRules turns them into the CRLF that a rules file
    // needs.
    std::string Rules;
    // May hold several lines, cut by SplitLines; a trailing break gives one more empty line, so
    // "a\n\n" gives three lines.
    std::string Text;
    // Each entry reads "text=ATTR|..." then " -> " and the range path after the line; ATTR is a
    // range path with :def, :num or :gN, where r is the root, r.1 its second sub-range and g0 its
    // first keyword group.
    std::vector<std::string> Lines;
};

// Makes gtest print a failing case by its situation instead of the struct's raw bytes.
void PrintTo(const TScanCase& c, std::ostream* out) {
    *out << c.Situation;
}


// A fixture without setup; each test builds its own highlighter from its case.
class LineScanner : public ::testing::TestWithParam<TScanCase> {};

// The whole text is compared at once, so a mismatch shows the expected and actual strings of every
// line together.
TEST_P(LineScanner, CutsLinesIntoTokens) {
    const TScanCase& scanCase = GetParam();
    // A fresh highlighter per case, so no scan state passes between cases.
    auto highlighter = LoadRules(scanCase.Rules);
    // ScanText starts at the root and scans each line from the state that the line before it left.
    EXPECT_EQ(ScanText(*highlighter, scanCase.Text), scanCase.Lines) << scanCase.Situation;
}

// Wraps the contents in the root range and the file element, with "\n" breaks that LoadRules
// converts.
std::string Rules(std::string_view rootContents) {
    return "<UniHighlighter>\n<Range Name=\"Root\">\n" + std::string(rootContents) + "\n</Range>\n</UniHighlighter>\n";
}

// The assembler-like rules of the worked example: r:g0 holds MOV and AX, r.0 is Comment, r.1 String.
const std::string ExampleRules = Rules(R"(<CaseSensitive>false</CaseSensitive>
<KW Name="K"><W>MOV</W><W>AX</W></KW>
<Range Name="Comment"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>
<Range Name="String"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol></Range>)");

// Each case runs as its own test named by CaseName, so "the worked example" becomes
// TheWorkedExample. In that case each leading blank is a token, mov and ax take r:g0 and ',' ends
// ax, the quote opens r.1 and a;b with its closing quote stay there, then ';' opens the comment,
// which closes at the line end, leaving r. In the greedy case <<x is one plain word: the walk
// follows << toward <<<, fails at x and does not fall back to <, while <<<< gives <<< then <.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineScanner,
    ::testing::Values(
        TScanCase{"the worked example", ExampleRules, "  mov ax, 'a;b' ; hi",
                  {" =r:def| =r:def|mov=r:g0| =r:def|ax=r:g0|,=r:def| =r:def|'=r.1:def|a=r.1:def|;=r.1:def|b=r.1:def|"
                   "'=r.1:def| =r:def|;=r.0:def| =r.0:def|hi=r.0:def -> r"}},
        TScanCase{"keyword case and word boundaries", ExampleRules, "Mov MOV movx mov\tax _mov ax_",
                  {"Mov=r:g0| =r:def|MOV=r:g0| =r:def|movx=r:def| =r:def|mov\tax=r:def| =r:def|_mov=r:def| =r:def|"
                   "ax_=r:def -> r"}},
        TScanCase{"numbers are unbroken digit runs ending at a delimiter", Rules(""), "4096 4096h abc1 1.5 0x1F 0FFh 7",
                  {"4096=r:num| =r:def|4096h=r:def| =r:def|abc1=r:def| =r:def|1=r:num|.=r:def|5=r:num| =r:def|"
                   "0x1F=r:def| =r:def|0FFh=r:def| =r:def|7=r:num -> r"}},
        TScanCase{"an empty line is one empty token", ExampleRules, "a\n\n",
                  {"a=r:def -> r", "=r:def -> r", "=r:def -> r"}},
        TScanCase{"a string left open carries over", ExampleRules, "mov 'ab\nc' ax",
                  {"mov=r:g0| =r:def|'=r.1:def|ab=r.1:def -> r.1", "c=r.1:def|'=r.1:def| =r:def|ax=r:def -> r"}},
        TScanCase{"a keyword ending in a delimiter needs nothing after it", Rules("<KW><W>(</W><W>ab</W></KW>"),
                  "(x (ab) abc ab",
                  {"(=r:g0|x=r:def| =r:def|(=r:g0|ab=r:g0|)=r:def| =r:def|abc=r:def| =r:def|ab=r:g0 -> r"}},
        TScanCase{"a one-letter keyword beside a longer one", Rules("<CaseSensitive>false</CaseSensitive>"
                                                                    "<KW><W>AX</W></KW><KW><W>a</W></KW>"),
                  "a ax aX ab", {"a=r:g1| =r:def|ax=r:g0| =r:def|aX=r:g0| =r:def|ab=r:def -> r"}},
        TScanCase{"the first character of a longer symbol alone", Rules("<KW><W>x:</W></KW><KW><W>y</W></KW>"),
                  "xy x: x", {"x=r:def|y=r:g1| =r:def|x:=r:g0| =r:def|x=r:def -> r"}},
        TScanCase{"the greedy walk never backs up", Rules("<KW><W>&lt;</W><W>&lt;&lt;&lt;</W></KW>"), "<<x <<<< <",
                  {"<<x=r:def| =r:def|<<<=r:g0|<=r:g0| =r:def|<=r:g0 -> r"}},
        TScanCase{"a root whose mode needs a delimiter", Rules("<KW><W>.model</W></KW>"), ".x . .model .models",
                  {".x=r:def| =r:def|.=r:def| =r:def|.model=r:g0| =r:def|.models=r:def -> r"}},
        TScanCase{"the later of two groups decides", Rules("<KW><W>ax</W><W>bx</W></KW><KW><W>ax</W></KW><KW><W>bx</W><W>bx</W></KW>"),
                  "ax bx", {"ax=r:g1| =r:def|bx=r:g2 -> r"}},
        TScanCase{"upper and lower case texts meet in a case-insensitive range",
                  Rules("<CaseSensitive>false</CaseSensitive><KW><W>mov</W></KW><KW><W>MOV</W></KW>"), "Mov",
                  {"Mov=r:g0 -> r"}},
        TScanCase{"an empty keyword and an empty open text never match",
                  Rules("<KW><W></W></KW><Range><CloseSymbol>x</CloseSymbol></Range>"), "a x", {"a=r:def| =r:def|x=r:def -> r"}},
        TScanCase{"the tab separates words only where the rules list it",
                  Rules("<KW><W>mov</W><W>ax</W></KW><Range><OpenSymbol>[</OpenSymbol><CloseSymbol>]</CloseSymbol>"
                        "<DelimiterChars>\t]</DelimiterChars><KW><W>ax</W></KW></Range>"),
                  "mov\tax [ax\tax]", {"mov\tax=r:def| =r:def|[=r.0:def|ax=r.0:g0|\t=r.0:def|ax=r.0:g0|]=r.0:def -> r"}},
        TScanCase{"two nested ranges closing at the end of a line",
                  Rules("<Range><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol><CloseOnEol>true</CloseOnEol>"
                        "<Range><OpenSymbol>(</OpenSymbol><CloseSymbol>)</CloseSymbol><CloseOnEol>true</CloseOnEol></Range></Range>"),
                  "{ (a\nb\nc", {"{=r.0:def| =r.0:def|(=r.0.0:def|a=r.0.0:def -> r.0", "b=r.0:def -> r", "c=r:def -> r"}},
        TScanCase{"the root never closes", Rules("<CloseOnEol>true</CloseOnEol><CloseOnTerm>true</CloseOnTerm><CloseSymbol>x</CloseSymbol>"),
                  "a x\nb", {"a=r:def| =r:def|x=r:def -> r", "b=r:def -> r"}},
        TScanCase{"a range closing on delimiters hands the delimiter to its parent",
                  Rules("<KW><W>,</W></KW><Range><OpenSymbol>$</OpenSymbol><CloseOnTerm>true</CloseOnTerm>"
                        "<AnyTerm>true</AnyTerm><Num><Fore>1</Fore></Num></Range>"),
                  "$ab12,x $7\n$", {"$=r.0:def|ab12=r.0:def|,=r:g0|x=r:def| =r:def|$=r.0:def|7=r.0:num -> r", "$=r.0:def -> r"}},
        TScanCase{"an empty line closes a range that closes on delimiters, then its parent at the line end",
                  Rules("<Range><OpenSymbol>{</OpenSymbol><CloseOnEol>true</CloseOnEol>"
                        "<Range><OpenSymbol>(</OpenSymbol><CloseOnTerm>true</CloseOnTerm>"
                        "<Range><OpenSymbol>b</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnEol>true</CloseOnEol></Range>"
                        "</Range></Range>"),
                  "{(b\n", {"{=r.0:def|(=r.0.0:def|b=r.0.0.0:def -> r.0.0", "=r.0:def -> r"}},
        TScanCase{"inside a sub-range the close text of the enclosing range does nothing",
                  Rules("<Range><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol>"
                        "<Range><OpenSymbol>(</OpenSymbol><CloseSymbol>)</CloseSymbol></Range></Range>"),
                  "{(}x)}", {"{=r.0:def|(=r.0.0:def|}=r.0.0:def|x=r.0.0:def|)=r.0.0:def|}=r.0:def -> r"}},
        TScanCase{"an open text that is also a keyword keeps the keyword's colour and opens",
                  Rules("<KW><W>rem</W></KW><Range><OpenSymbol>rem</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>"),
                  "rem mov\nremark", {"rem=r:g0| =r.0:def|mov=r.0:def -> r", "remark=r:def -> r"}},
        TScanCase{"an open text that continues into a word needs AnyTerm",
                  Rules("<Range><OpenSymbol>rem</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnEol>true</CloseOnEol></Range>"),
                  "remark", {"rem=r.0:def|ark=r.0:def -> r"}},
        TScanCase{"two sub-ranges share one open text: the earlier's colour opens the later",
                  Rules("<Range Name=\"A\"><OpenSymbol>#</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>"
                        "<Range Name=\"B\"><OpenSymbol>#</OpenSymbol><CloseSymbol>#</CloseSymbol></Range>"),
                  "#x#y", {"#=r.0:def|x=r.1:def|#=r.1:def|y=r:def -> r"}},
        TScanCase{"a close text that also opens a sub-range closes",
                  Rules("<Range><OpenSymbol>[</OpenSymbol><CloseSymbol>|</CloseSymbol>"
                        "<Range><OpenSymbol>|</OpenSymbol><CloseSymbol>]</CloseSymbol></Range></Range>"),
                  "[a|b", {"[=r.0:def|a=r.0:def||=r.0:def|b=r:def -> r"}},
        TScanCase{"a keyword equal to its range's own close text closes it in the keyword's colour",
                  Rules("<Range><OpenSymbol>begin</OpenSymbol><CloseSymbol>end</CloseSymbol>"
                        "<KW><W>end</W><W>x</W></KW></Range>"),
                  "begin x end x", {"begin=r.0:def| =r.0:def|x=r.0:g0| =r.0:def|end=r.0:g0| =r:def|x=r:def -> r"}},
        TScanCase{"a line starting in a case-sensitive range is not upper-cased",
                  Rules("<Range><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol><CaseSensitive>false</CaseSensitive>"
                        "<KW><W>mov</W></KW></Range>"),
                  "{mov MOV\nmov MOV}", {"{=r.0:def|mov=r.0:def| =r.0:def|MOV=r.0:g0 -> r.0", "mov=r.0:g0| =r.0:def|MOV=r.0:g0|}=r.0:def -> r"}},
        TScanCase{"a line starting in a case-insensitive range is upper-cased throughout",
                  Rules("<CaseSensitive>false</CaseSensitive><Range><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol>"
                        "<KW><W>mov</W><W>AX</W></KW></Range>"),
                  "{mov ax}", {"{=r.0:def|mov=r.0:def| =r.0:def|ax=r.0:g0|}=r.0:def -> r"}},
        TScanCase{"text after a NUL byte is not scanned", Rules("<KW><W>b</W></KW>"), std::string("a b\0b c", 7),
                  {"a=r:def| =r:def|b=r:g0 -> r"}},
        TScanCase{"bytes above 127 are word characters", Rules("<KW><W>\xD0\xB0\xD0\xB1</W></KW>"),
                  "\xD0\xB0\xD0\xB1 \xD0\xB0\xD0\xB1\xFF", {"\xD0\xB0\xD0\xB1=r:g0| =r:def|\xD0\xB0\xD0\xB1\xFF=r:def -> r"}}),
    [](const ::testing::TestParamInfo<TScanCase>& caseInfo) { return CaseName(caseInfo.param.Situation); });

// A range whose own keyword equals its close text: the two must become one symbol.
TEST(LineScannerClosing, KeywordReplacingTheCloseTextBecomesTheClosingSymbol) {
    auto highlighter = LoadRules(Rules("<Range><OpenSymbol>(</OpenSymbol><CloseSymbol>)</CloseSymbol><KW><W>)</W></KW></Range>"));
    highlighter->Prepare();
    const TRuleRange& inner = highlighter->RootRange().RangeAt(0);
    // The close text ")" must still have a closing symbol after the keyword takes it over.
    const TRuleSymbol* closing = inner.ClosingSymbol();
    ASSERT_NE(closing, nullptr);
    // The live symbol in the range's list, with the keyword's colours.
    EXPECT_EQ(closing, inner.FindSymbol(")"));
    // It carries the keyword group's attributes, which is why such a close is drawn in the
    // keyword's colour.
    EXPECT_EQ(closing->Attributes, &inner.GroupAttributeAt(0));
    // One symbol in all: no second entry for the close text sits beside the keyword.
    EXPECT_EQ(inner.SymbolCount(), 1u);
}

} // namespace
} // namespace korvel::test
