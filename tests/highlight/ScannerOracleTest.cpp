// The scanner against a plain, token-at-a-time reading of its rules: a start table lookup, the
// matcher's answer worked out on the character tree itself (not its flattened copy), and the
// range changes, one token per step. Random lines over the characters that matter, in long runs,
// make every batch boundary and range change meet every kind of token.
#include "HighlightTestSupport.h"

#include "FileIO.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace korvel::test {
namespace {

struct TOracleToken {
    int32_t Begin;
    int32_t End;
    const THighlighterAttributes* Attributes;
    const TRuleRange* RangeAfter;
    bool operator==(const TOracleToken&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOracleToken& token) {
    return out << "[" << token.Begin << "," << token.End << ")";
}

// The greedy walk of a character tree, read off the tree's nodes.
bool WalkTree(const TSymbols& tree, const TRuleRange& range, const uint8_t* line, int32_t& pos,
              const TRuleSymbol*& symbol) {
    const TSymbolNode* node = &tree.RootNode;
    bool failed = false;
    while (!node->Children.Empty() && line[pos] != 0) {
        ++pos;
        const TSymbolNode* child = line[pos] == 0 ? nullptr : node->Children.FindNode(line[pos]);
        if (child == nullptr) {
            failed = true;
            break;
        }
        node = child;
    }
    if (!failed) ++pos;
    if (node->Symbol == nullptr) return false;
    if (node->TermMode == tmAnyTerm || range.DelimiterChars.Contains(line[pos])) {
        symbol = node->Symbol;
        return true;
    }
    return false;
}

// One line, token by token, from `range`.
std::vector<TOracleToken> OracleScan(const TRuleRange* range, std::string_view text) {
    std::vector<uint8_t> line(text.size() + 1, 0);
    range->ConvertInto(text.data(), text.size(), line.data());
    std::vector<TOracleToken> tokens;
    int32_t pos = 0;
    for (;;) {
        const int32_t begin = pos;
        if (range->CloseOnTerm && range->DelimiterChars.Contains(line[pos])) range = range->Parent();
        const TAbstractSymbol* matcher = range->StartTableAt(line[pos]);
        const TRuleSymbol* symbol = nullptr;
        bool matched = false;
        if (const auto* tree = dynamic_cast<const TSymbols*>(matcher)) {
            matched = WalkTree(*tree, *range, line.data(), pos, symbol);
        } else {
            matched = matcher->MatchAt(line.data(), pos, symbol);
        }
        if (matched) {
            if (symbol == range->ClosingSymbol()) {
                range = range->Parent();
            } else if (symbol->OpensRange != nullptr) {
                range = symbol->OpensRange;
            }
        } else {
            symbol = range->DefaultSymbol();
            while (!range->DelimiterChars.Contains(line[pos])) ++pos;
        }
        tokens.push_back({begin, pos, symbol->Attributes, range});
        if (line[pos] == 0) break;
    }
    if (range->CloseOnEol || range->CloseOnTerm) range = range->Parent();
    tokens.push_back({-1, -1, nullptr, range});
    return tokens;
}

std::vector<TOracleToken> HighlighterScan(TRuleHighlighter& highlighter, std::string_view text) {
    std::vector<TOracleToken> tokens;
    highlighter.StartLine(text, 0);
    while (!highlighter.IsLineEnd()) {
        tokens.push_back({highlighter.TokenStart(), highlighter.TokenStart() + static_cast<int32_t>(highlighter.TokenText().size()),
                          highlighter.TokenAttributes(), highlighter.CurrentRange()});
        highlighter.NextToken();
    }
    tokens.push_back({-1, -1, nullptr, highlighter.CurrentRange()});
    return tokens;
}

const std::string NestedRules = Crlf(R"(<UniHighlighter><Range><CaseSensitive>false</CaseSensitive>
<DelimiterChars>	 ,;()[]{}&lt;&gt;$</DelimiterChars>
<KW><W>MOV</W><W>mov</W><W>(</W><W>ab</W><W>a</W><W>&lt;&lt;&lt;</W><W>&lt;</W><W>x:</W><W>}</W></KW>
<KW><W>ab</W><W>abc</W></KW>
<Range><OpenSymbol>{</OpenSymbol><CloseSymbol>}</CloseSymbol><DelimiterChars>	{}()</DelimiterChars>
  <KW><W>mov</W><W>}</W></KW>
  <Range><OpenSymbol>(</OpenSymbol><CloseSymbol>)</CloseSymbol><CloseOnEol>true</CloseOnEol>
    <Range><OpenSymbol>$</OpenSymbol><CloseOnTerm>true</CloseOnTerm><AnyTerm>true</AnyTerm>
      <Range><OpenSymbol>[</OpenSymbol><CloseSymbol>]</CloseSymbol><CaseSensitive>false</CaseSensitive><KW><W>AB</W></KW></Range>
    </Range>
  </Range>
</Range>
<Range><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol><DelimiterChars>,</DelimiterChars></Range>
<Range><OpenSymbol>ab</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnTerm>true</CloseOnTerm></Range>
</Range></UniHighlighter>)");

// Every keyword, open and close text of the tree: the pieces random lines are made of.
std::vector<std::string> SymbolTexts(const TRuleRange& root) {
    std::vector<std::string> texts;
    std::vector<const TRuleRange*> pending{&root};
    while (!pending.empty()) {
        const TRuleRange* range = pending.back();
        pending.pop_back();
        texts.push_back(range->OpenSymbol.Text);
        texts.push_back(range->CloseSymbol.Text);
        for (size_t group = 0; group < range->SymbolGroupCount(); ++group) {
            for (const std::string& keyword : range->SymbolGroupAt(group).Keywords) texts.push_back(keyword);
        }
        for (size_t index = 0; index < range->RangeCount(); ++index) pending.push_back(&range->RangeAt(index));
    }
    return texts;
}

// A line of random pieces: symbol texts (whole, cut short or run on, in any letter case) and
// single characters.
std::string RandomLine(std::mt19937& random, const std::vector<std::string>& texts) {
    const std::string alphabet = "aAbBcmoVvx0129 \t,;:()[]{}<>$'\"._\xE0";
    const auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    std::string line;
    const size_t pieces = pick(60);
    for (size_t piece = 0; piece < pieces; ++piece) {
        if (pick(2) == 0) {
            line += alphabet[pick(alphabet.size())];
            continue;
        }
        std::string text = texts[pick(texts.size())];
        if (!text.empty() && pick(4) == 0) text.resize(pick(text.size()));
        if (pick(4) == 0) text += alphabet[pick(alphabet.size())];
        if (pick(3) == 0) {
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        line += text;
    }
    return line;
}

TEST(ScannerOracle, RandomLinesScanAsTokenByTokenReading) {
    const std::string rulesSets[] = {NestedRules, ReadFileBytes(ShippedRulesPath())};
    std::mt19937 random(20240601);
    for (const std::string& rules : rulesSets) {
        TRuleHighlighter highlighter;
        highlighter.LoadFromBytes(rules);
        highlighter.Prepare();
        const std::vector<std::string> texts = SymbolTexts(highlighter.RootRange());
        const TRuleRange* state = &highlighter.RootRange();
        for (int lineNumber = 0; lineNumber < 3000; ++lineNumber) {
            const std::string line = RandomLine(random, texts);
            const std::vector<TOracleToken> expected = OracleScan(state, line);
            highlighter.SetLineState(state);
            ASSERT_EQ(HighlighterScan(highlighter, line), expected) << "line " << lineNumber << ": " << line;
            state = expected.back().RangeAfter;
        }
    }
}

// Token shapes that the scan to the line's end must not take for plain runs: a digit that is a
// delimiter, keywords that end in or hold a delimiter, a one-delimiter keyword, a range opened in
// the middle of a word and closed by a delimiter, a close text that begins with a word character.
const std::string ShapeRules = Crlf(R"(<UniHighlighter><Range><DelimiterChars> ,.5:</DelimiterChars>
<KW><W>a.b</W><W>go</W><W>x,</W><W>,</W><W>..</W><W>zz</W><W>st</W></KW>
<Range><OpenSymbol>1</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnTerm>true</CloseOnTerm><KW><W>h</W></KW></Range>
<Range><OpenSymbol>st</OpenSymbol><CloseSymbol>ts</CloseSymbol><CaseSensitive>false</CaseSensitive>
  <KW><W>A</W><W>B:</W></KW>
  <Range><OpenSymbol>q</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>
</Range>
<Range><OpenSymbol>:</OpenSymbol><CloseSymbol>go</CloseSymbol></Range>
</Range></UniHighlighter>)");

// Ranges opened by a digit: one that, as far as ranges go, is a plain run to the next delimiter
// (9), and ones that are not: other delimiters (1), no closing at a delimiter (2), a token of
// its own that can end inside a word (3), and a range inside one that the line's end closes (7).
const std::string DigitRangeRules = Crlf(R"(<UniHighlighter><Range><DelimiterChars> ,.:</DelimiterChars>
<KW><W>st</W></KW>
<Range><OpenSymbol>9</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnTerm>true</CloseOnTerm><DelimiterChars> ,.:</DelimiterChars>
  <KW><W>h</W></KW></Range>
<Range><OpenSymbol>1</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnTerm>true</CloseOnTerm><DelimiterChars> ,</DelimiterChars></Range>
<Range><OpenSymbol>2</OpenSymbol><AnyTerm>true</AnyTerm><DelimiterChars> ,.:</DelimiterChars></Range>
<Range><OpenSymbol>3</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnTerm>true</CloseOnTerm><DelimiterChars> ,.:</DelimiterChars>
  <KW><W>s:</W></KW></Range>
<Range><OpenSymbol>st</OpenSymbol><CloseSymbol>ts</CloseSymbol></Range>
<Range><OpenSymbol>#</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnEol>true</CloseOnEol><DelimiterChars> ,</DelimiterChars>
  <Range><OpenSymbol>7</OpenSymbol><AnyTerm>true</AnyTerm><CloseOnTerm>true</CloseOnTerm><DelimiterChars> ,</DelimiterChars></Range>
</Range>
</Range></UniHighlighter>)");

TEST(ScannerOracle, ScanToLineEndEndsWhereTheTokensDo) {
    const std::string rulesSets[] = {NestedRules, ShapeRules, DigitRangeRules, ReadFileBytes(ShippedRulesPath())};
    std::mt19937 random(20261217);
    for (const std::string& rules : rulesSets) {
        TRuleHighlighter highlighter;
        highlighter.LoadFromBytes(rules);
        highlighter.Prepare();
        std::vector<std::string> texts = SymbolTexts(highlighter.RootRange());
        texts.insert(texts.end(), {"12", "5", "a5", "15h", "x", "a.", ".b", "1,", "go:", "9h", "7", "3s:"});
        // Lines where a token that skips a delimiter, or ends before one, hides or reveals "st"
        // (after a first token, which StartLine reads by itself).
        const std::vector<std::string> craftedLines = {" 25st",   " a.st",  " xst",   " x,st",  " ,st",  " ..st",
                                                       " 1st",    " gost",  " 9h.st", " 1.st",  " 2.st", " 3s:st",
                                                       " #x 7",   " #x 7h", " 9h"};
        const TRuleRange* state = &highlighter.RootRange();
        for (int lineNumber = 0; lineNumber < 3000; ++lineNumber) {
            const bool crafted = static_cast<size_t>(lineNumber) < craftedLines.size();
            const std::string line = crafted ? craftedLines[lineNumber] : RandomLine(random, texts);
            if (crafted) state = &highlighter.RootRange();
            const std::vector<TOracleToken> expected = OracleScan(state, line);
            // From the line's start, and from a token in its middle.
            const size_t tokensFirst = crafted ? 0 : std::uniform_int_distribution<size_t>(0, 3)(random);
            highlighter.SetLineState(state);
            highlighter.StartLine(line, 0);
            for (size_t token = 0; token < tokensFirst && !highlighter.IsLineEnd(); ++token) highlighter.NextToken();
            highlighter.ScanToLineEnd();
            ASSERT_TRUE(highlighter.IsLineEnd());
            ASSERT_EQ(highlighter.CurrentRange(), expected.back().RangeAfter)
                << "line " << lineNumber << " after " << tokensFirst << " tokens: " << line;
            state = expected.back().RangeAfter;
        }
    }
}

TEST(ScannerOracle, LineStateSetInTheMiddleOfALineScansTheRestFromIt) {
    TRuleHighlighter highlighter;
    highlighter.LoadFromBytes(NestedRules);
    const std::string line = "{ mov ( a ) mov } mov ab";
    highlighter.StartLine(line, 0);
    highlighter.NextToken();
    highlighter.NextToken();
    ASSERT_EQ(highlighter.TokenText(), "mov");
    // Back to the root after "mov": the rest is read by the root's rules.
    highlighter.ResetLineState();
    std::vector<TOracleToken> rest;
    for (highlighter.NextToken(); !highlighter.IsLineEnd(); highlighter.NextToken()) {
        rest.push_back({highlighter.TokenStart(), highlighter.TokenStart() + static_cast<int32_t>(highlighter.TokenText().size()),
                        highlighter.TokenAttributes(), highlighter.CurrentRange()});
    }
    rest.push_back({-1, -1, nullptr, highlighter.CurrentRange()});

    std::vector<TOracleToken> expected = OracleScan(&highlighter.RootRange(), line.substr(5));
    for (TOracleToken& token : expected) {
        if (token.Begin >= 0) {
            token.Begin += 5;
            token.End += 5;
        }
    }
    EXPECT_EQ(rest, expected);
}

TEST(ScannerOracle, ConversionUpperCasesOnlyAsciiLetters) {
    TRuleRange range("", "");
    range.SetCaseSensitive(false);
    std::string all;
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (unsigned code = 0; code < 256; ++code) all += static_cast<char>(code);
    }
    for (size_t start = 0; start < 9; ++start) {
        const std::string text = all.substr(start);
        const std::string converted = range.ConvertString(text);
        ASSERT_EQ(converted.size(), text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<uint8_t>(text[i]);
            const auto expected = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
            ASSERT_EQ(static_cast<uint8_t>(converted[i]), expected) << "byte " << int(c) << " at " << i;
        }
    }
    range.SetCaseSensitive(true);
    EXPECT_EQ(range.ConvertString(all), all);
}

} // namespace
} // namespace korvel::test
