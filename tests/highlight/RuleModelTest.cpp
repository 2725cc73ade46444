// The rules model: defaults, symbol replacement, clearing, and preparation into matchers.
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// A highlighter made without loading any rules already has a root range: it is named "Root", is
// case sensitive and unprepared, holds no symbols, and is the current range from the start. Its
// default and number attribute sets carry fixed names and no colours.
TEST(RuleModel, NewHighlighterHasADefaultRoot) {
    TRuleHighlighter highlighter;
    const TRuleRange& root = highlighter.RootRange();
    EXPECT_EQ(root.Name, "Root");
    EXPECT_EQ(highlighter.CurrentRange(), &root);
    EXPECT_TRUE(root.CaseSensitive());
    EXPECT_FALSE(root.CloseOnEol);
    EXPECT_FALSE(root.CloseOnTerm);
    // Preparation happens on a scan or on Prepare. Until then there is no start table, so
    // StartTableAt gives null for any character.
    EXPECT_FALSE(root.Prepared());
    EXPECT_EQ(root.OpenSymbol.Text, "");
    EXPECT_EQ(root.CloseSymbol.Text, "");
    EXPECT_EQ(root.OpenSymbol.TermMode, tmAuto);
    EXPECT_EQ(root.OpenSymbol.Attributes, nullptr);
    EXPECT_EQ(root.DefaultAttri.Name, "Default Packages");
    EXPECT_EQ(root.NumberAttri.Name, "Number");
    EXPECT_EQ(root.DefaultAttri.Foreground, clNone);
    EXPECT_EQ(root.DefaultAttri.Background, clNone);
    EXPECT_EQ(root.NumberAttri.Style, 0);
    EXPECT_EQ(root.StartTableAt('a'), nullptr);
    EXPECT_EQ(root.SymbolCount(), 0u);
    EXPECT_EQ(highlighter.Info.Version.Version, 0);
    EXPECT_TRUE(highlighter.Info.History.empty());
}

// The default delimiters are exactly the 31 printable ASCII punctuation marks, which is all of
// them except '_'. Letters, digits, whitespace, NUL and DEL are not in the set; preparation adds
// AlwaysDelimiterChars later.
TEST(RuleModel, DefaultDelimitersArePunctuationOnly) {
    const TCharSet& delimiters = TRuleRange::DefaultDelimiterChars;
    EXPECT_EQ(delimiters.Count(), 31);
    for (char c : std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~")) EXPECT_TRUE(delimiters.Contains(c)) << c;
    for (char c : std::string_view("azAZ09_ \t\r\n")) EXPECT_FALSE(delimiters.Contains(c)) << int(c);
    EXPECT_FALSE(delimiters.Contains(uint8_t{0}));
    EXPECT_FALSE(delimiters.Contains(uint8_t{127}));
}

// AddSymbol matches texts byte for byte, whatever the range's case setting. "MOV" and "mov" are
// two symbols, and the second "MOV" takes the place of the first, so the count stays 2. FindSymbol
// is just as exact, so "Mov" finds nothing.
TEST(RuleModel, AddSymbolReplacesTheSameTextExactly) {
    TRuleRange range("", "");
    THighlighterAttributes first("first");
    THighlighterAttributes second("second");
    range.AddSymbol(std::make_unique<TRuleSymbol>("MOV", &first));
    range.AddSymbol(std::make_unique<TRuleSymbol>("mov", &first));
    TRuleSymbol* replacement = range.AddSymbol(std::make_unique<TRuleSymbol>("MOV", &second));
    EXPECT_EQ(range.SymbolCount(), 2u);
    EXPECT_EQ(range.FindSymbol("MOV"), replacement);
    EXPECT_EQ(range.FindSymbol("MOV")->Attributes, &second);
    EXPECT_EQ(range.FindSymbol("mov")->Attributes, &first);
    EXPECT_EQ(range.FindSymbol("Mov"), nullptr);
}

// The group's text splits at CRLF, LF or a lone CR. Empty text gives no keywords, and a final
// break adds no empty entry. An empty line between two breaks, however, stays as "".
TEST(RuleModel, SymbolGroupTakesTheLinesOfItsText) {
    THighlighterAttributes attributes;
    EXPECT_TRUE(TRuleSymbolGroup("", &attributes).Keywords.empty());
    EXPECT_EQ(TRuleSymbolGroup("mov\r\nadd\nsub\r", &attributes).Keywords,
              (std::vector<std::string>{"mov", "add", "sub"}));
    EXPECT_EQ(TRuleSymbolGroup("a\r\n\r\nb", &attributes).Keywords, (std::vector<std::string>{"a", "", "b"}));
}

TEST(RuleModel, ClearKeepsTheRangesOwnSettings) {
    auto highlighter = LoadRules("<UniHighlighter><Range Name=\"Code\"><CaseSensitive>false</CaseSensitive>"
                                 "<CloseOnEol>true</CloseOnEol><CloseOnTerm>true</CloseOnTerm>"
                                 "<OpenSymbol>o</OpenSymbol><CloseSymbol>c</CloseSymbol><DelimiterChars>,</DelimiterChars>"
                                 "<Def><Fore>1</Fore></Def><Num><Back>2</Back></Num>"
                                 "<KW><W>a</W></KW><KW><W>b</W></KW><Range><Range></Range></Range></Range></UniHighlighter>");
    // StartLine prepares the tree, so that Clear below has preparation to undo as well.
    highlighter->StartLine("a b", 0);
    TRuleRange& root = highlighter->RootRange();
    ASSERT_TRUE(root.Prepared());
    highlighter->Clear();

    EXPECT_EQ(root.Name, "Code");
    EXPECT_FALSE(root.CaseSensitive());
    EXPECT_TRUE(root.CloseOnEol);
    EXPECT_TRUE(root.CloseOnTerm);
    EXPECT_EQ(root.OpenSymbol.Text, "o");
    EXPECT_EQ(root.CloseSymbol.Text, "c");
    EXPECT_EQ(root.DefaultAttri.Foreground, 1);
    EXPECT_EQ(root.NumberAttri.Background, 2);
    // Preparation's additions to the delimiters stay.
    EXPECT_EQ(root.DelimiterChars, TCharSet::Of(",") | TRuleRange::AlwaysDelimiterChars);
    // Clear drops what was read under the root and what preparation built from it, but the root's
    // own settings stay.
    EXPECT_FALSE(root.Prepared());
    EXPECT_EQ(root.RangeCount(), 0u);
    EXPECT_EQ(root.SymbolGroupCount(), 0u);
    EXPECT_EQ(root.GroupAttributeCount(), 0u);
    EXPECT_EQ(root.SymbolCount(), 0u);
    EXPECT_EQ(root.StartTableAt('a'), nullptr);
    // The scan position falls back to the root, with no token attributes.
    EXPECT_EQ(highlighter->CurrentRange(), &root);
    EXPECT_EQ(highlighter->TokenAttributes(), nullptr);
}

// DelimiterChars replaces the default set, so ',' is this range's only delimiter. The child
// range's open symbol "'" joins the root's symbols.
TEST(RuleModel, PreparationBuildsOneMatcherPerStartCharacter) {
    auto highlighter = LoadRules("<UniHighlighter><Range><DelimiterChars>,</DelimiterChars>"
                                 "<KW><W>mov</W><W>movs</W><W>,x</W></KW>"
                                 "<Range><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol></Range></Range></UniHighlighter>");
    highlighter->Prepare();
    const TRuleRange& root = highlighter->RootRange();
    const TRuleRange& string = root.RangeAt(0);
    ASSERT_TRUE(root.Prepared());
    ASSERT_TRUE(string.Prepared());
    // The root is its own parent.
    EXPECT_EQ(root.Parent(), &root);
    EXPECT_EQ(string.Parent(), &root);
    EXPECT_EQ(root.ClosingSymbol(), nullptr);

    // Sorted by unsigned bytes, a prefix first.
    std::vector<std::string> texts;
    for (size_t i = 0; i < root.SymbolCount(); ++i) texts.push_back(root.SymbolAt(i).Text);
    // By unsigned bytes, "'" (0x27) sorts before "," (0x2C), and both sort before "m".
    EXPECT_EQ(texts, (std::vector<std::string>{"'", ",x", "mov", "movs"}));
    EXPECT_EQ(root.FindSymbol("'")->OpensRange, &string);
    // The opening symbol is coloured with the child range's default attributes.
    EXPECT_EQ(root.FindSymbol("'")->Attributes, &string.DefaultAttri);
    ASSERT_NE(string.ClosingSymbol(), nullptr);
    // The child gets its own closing "'" object, which is a different symbol from the root's
    // opening one.
    EXPECT_EQ(string.ClosingSymbol(), string.FindSymbol("'"));
    EXPECT_NE(string.ClosingSymbol(), root.FindSymbol("'"));

    // A character that starts no symbol maps to a shared table. Letters go to DefaultSymbols and
    // digits to NumberSymbols. Space and NUL go to TermSymbols even though the range names only
    // ','. The character ';' is not a delimiter here, so it goes to DefaultSymbols.
    EXPECT_EQ(root.StartTableAt('a'), root.DefaultSymbols());
    EXPECT_EQ(root.StartTableAt('7'), root.NumberSymbols());
    EXPECT_EQ(root.StartTableAt(' '), root.TermSymbols());
    EXPECT_EQ(root.StartTableAt('\0'), root.TermSymbols());
    EXPECT_EQ(root.StartTableAt(';'), root.DefaultSymbols()) << "only ',' is a delimiter here";
    // A character that starts symbols gets a tree of its own. Its root node falls back to the
    // range's default symbol and needs a terminator.
    const auto* tree = dynamic_cast<const TSymbols*>(root.StartTableAt('m'));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->RootNode.Symbol, root.DefaultSymbol());
    EXPECT_EQ(tree->RootNode.TermMode, tmNeedTerm);
    const auto* comma = dynamic_cast<const TSymbols*>(root.StartTableAt(','));
    ASSERT_NE(comma, nullptr);
    EXPECT_EQ(comma->RootNode.TermMode, tmNeedTerm) << "the mode of ',x', the first symbol of the tree";

    // Unprepare on the root also reaches the child range and removes every symbol, the closing one
    // included.
    highlighter->RootRange().Unprepare();
    EXPECT_FALSE(root.Prepared());
    EXPECT_FALSE(string.Prepared());
    EXPECT_EQ(root.SymbolCount(), 0u);
    EXPECT_EQ(string.SymbolCount(), 0u);
    EXPECT_EQ(string.ClosingSymbol(), nullptr);
}

// The first ScanText prepares the tree, and Prepare then runs twice more on a prepared tree. The
// tokens of the same text must not change.
TEST(RuleModel, RepeatedPreparationRebuildsTheSameMatchers) {
    auto highlighter = LoadRules("<UniHighlighter><Range><CaseSensitive>false</CaseSensitive><KW><W>mov</W></KW>"
                                 "<Range><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol></Range></Range></UniHighlighter>");
    const std::vector<std::string> once = ScanText(*highlighter, "MOV ax ; mov");
    highlighter->Prepare();
    highlighter->Prepare();
    EXPECT_EQ(ScanText(*highlighter, "MOV ax ; mov"), once);
}

} // namespace
} // namespace korvel::test
