// The rules file reader: what it accepts, how values read, and its exact error messages.
#include "HighlightTestSupport.h"
#include "RulesReader.h"

#include "FileErrors.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korvel::test {
namespace {

// This is the smallest file that loads. Several tests also use it as a valid file to load over an
// earlier one.
constexpr std::string_view MinimalRules = "<UniHighlighter>\n"
                                          "<Range Name=\"Code\">\n"
                                          "<KW Name=\"Registers\">\n"
                                          "<W>ax</W>\n"
                                          "</KW>\n"
                                          "</Range>\n"
                                          "</UniHighlighter>\n";

// The message of the error that loading `rulesText` raises, or "" when it loads.
std::string LoadError(std::string_view rulesText) {
    // Only RulesFileError is turned into a message. Any other exception leaves the function and
    // fails the test.
    TRuleHighlighter highlighter;
    try {
        highlighter.LoadFromBytes(rulesText);
    } catch (const RulesFileError& error) {
        return error.what();
    }
    return "";
}

// Situation names the generated test through CaseName and is what PrintTo shows.
struct TErrorCase {
    const char* Situation;
    std::string Rules;
    std::string Message;
};

// PrintTo makes gtest describe a failing case by its situation rather than by its raw bytes.
void PrintTo(const TErrorCase& c, std::ostream* out) {
    *out << c.Situation;
}


class RulesReaderErrors : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(RulesReaderErrors, StopWithTheExactMessage) {
    EXPECT_EQ(LoadError(GetParam().Rules), GetParam().Message) << GetParam().Situation;
}

// Every case that reaches the end of the text without finding the header tag gets this message.
const std::string Header = "Highlighter header tag (\"<UniHighlighter>\") was not found.";

INSTANTIATE_TEST_SUITE_P(
    Cases, RulesReaderErrors,
    ::testing::Values(
        TErrorCase{"empty text", "", Header},
        TErrorCase{"text without tags", "just words\r\nand more", Header},
        TErrorCase{"closing header first", "</UniHighlighter>", Header},
        TErrorCase{"another element first", "<Range></Range>", Header},
        TErrorCase{"XML declaration", "<?xml version=\"1.0\"?>\r\n<UniHighlighter>", "Tag \"?xml\" is unknown (line 0)"},
        TErrorCase{"header alone", "<UniHighlighter>\r\n", "Closing tag: /UniHighlighter was not found. Line 1"},
        TErrorCase{"NUL ends the text", std::string("<UniHighlighter>\0</UniHighlighter>", 34),
                   "Closing tag: /UniHighlighter was not found. Line 0"},
        TErrorCase{"stray closing tag at the top level", Crlf("<UniHighlighter>\n<W>mov</W>\n</UniHighlighter>"),
                   "Closing tag: /UniHighlighter was not found. Line 1"},
        TErrorCase{"cut off after an element", Crlf("<UniHighlighter>\n<Info></Info>\n"),
                   "Closing tag: /UniHighlighter was not found. Line 2"},
        TErrorCase{"cut off inside a quoted value at the top level", "<UniHighlighter>\r\n<Range Name=\"Co",
                   "Closing tag: /UniHighlighter was not found. Line 1"},
        TErrorCase{"unknown element inside a range", Crlf("<UniHighlighter>\n<Range>\n<Comment>"),
                   "Tag \"Comment\" is unknown (line 2)"},
        TErrorCase{"self-closing tag", Crlf("<UniHighlighter>\n<Range>\n<KW>\n<W/>"), "Tag \"W/\" is unknown (line 3)"},
        TErrorCase{"unknown name keeps its letter case", "<UniHighlighter><Range></fOO>", "Tag \"fOO\" is unknown (line 0)"},
        TErrorCase{"element not accepted here", Crlf("<UniHighlighter>\n<Range>\n<W>"), "Unexpected tag: W line 2"},
        TErrorCase{"range inside info", "<UniHighlighter><Info><Range>", "Unexpected tag: Range line 0"},
        TErrorCase{"known name written in the table's case", Crlf("<UniHighlighter>\n<range>\n</kw>"),
                   "Unexpected tag: /KW line 2"},
        TErrorCase{"cut off inside a quoted value in a range", "<UniHighlighter><Range><KW Name=\"x",
                   "Unexpected tag: /KW line 0"},
        TErrorCase{"value closed by another tag", "<UniHighlighter><Range><Def><Fore>12</Back>",
                   "Close tag: /Fore is not found. Line 0"},
        TErrorCase{"value followed by an opening tag", "<UniHighlighter><Range><OpenSymbol><Def>",
                   "Close tag: /OpenSymbol is not found. Line 0"},
        TErrorCase{"value closed by an unknown tag", "<UniHighlighter><Range><OpenSymbol>x</Foo>",
                   "Tag \"Foo\" is unknown (line 0)"},
        TErrorCase{"value broken over two lines", Crlf("<UniHighlighter>\n<Range>\n<OpenSymbol>ab\ncd</OpenSymbol>"),
                   "Unexpected end of line. Line 2"},
        TErrorCase{"value cut off", "<UniHighlighter><Range><OpenSymbol>ab", "Unexpected end of line. Line 0"},
        TErrorCase{"CR inside a tag name", "<UniHighlighter>\r\n<Ran\rge>", "Unexpected end of line. Line 1"},
        TErrorCase{"CR in a tag outside quotes", "<UniHighlighter>\r\n<Range Name=\r\"x\">", "Unexpected end of line. Line 1"},
        TErrorCase{"text ends inside a tag name", "<UniHighlighter><Ran", "Unexpected end of line. Line 0"},
        TErrorCase{"text ends after a tag name", "<UniHighlighter><Range Name", "Unexpected end of line. Line 0"},
        TErrorCase{"text ends after the opening bracket", "<UniHighlighter>\r\n<", "Unexpected end of line. Line 1"},
        TErrorCase{"text ends inside a range", Crlf("<UniHighlighter>\n<Range>\n<KW>\n"),
                   "Unexpected end of text: closing tag /KW was not found. Line 3"},
        TErrorCase{"text ends inside a nested range", Crlf("<UniHighlighter>\n<Range>\n<Range Name=\"S\">"),
                   "Unexpected end of text: closing tag /Range was not found. Line 2"},
        TErrorCase{"quoted CR is not counted", "<UniHighlighter><Range Name=\"a\r\rb\">\r\n<Comment>",
                   "Tag \"Comment\" is unknown (line 1)"}),
    [](const ::testing::TestParamInfo<TErrorCase>& caseInfo) { return CaseName(caseInfo.param.Situation); });

// The outer Range fills the root itself, so the root takes the name "Code". A KW without Attri
// gets a fresh attribute set named "unknown", owned by the root and pointed to by the group.
TEST(RulesReader, MinimalFileFillsRootAndOneGroup) {
    auto highlighter = LoadRules(MinimalRules);
    const TRuleRange& root = highlighter->RootRange();
    EXPECT_EQ(root.Name, "Code");
    ASSERT_EQ(root.SymbolGroupCount(), 1u);
    const TRuleSymbolGroup& group = root.SymbolGroupAt(0);
    EXPECT_EQ(group.Name, "Registers");
    EXPECT_EQ(group.Keywords, std::vector<std::string>{"ax"});
    ASSERT_EQ(root.GroupAttributeCount(), 1u);
    EXPECT_EQ(group.Attributes, &root.GroupAttributeAt(0));
    EXPECT_EQ(group.Attributes->Name, "unknown");
    EXPECT_EQ(group.Attributes->Foreground, clNone);
    EXPECT_EQ(group.Attributes->Background, clNone);
    EXPECT_EQ(group.Attributes->Style, 0);
    EXPECT_EQ(root.RangeCount(), 0u);
}

// Tag names match in any case. Only a double-quoted value counts, whatever attribute name is used,
// and the last one in a tag wins: x="1" y="Last" gives "Last". Unquoted or single-quoted values
// leave the name empty. A quoted value may hold '>' and CR.
TEST(RulesReader, TagNamesIgnoreCaseAndNamesNeedDoubleQuotes) {
    auto highlighter = LoadRules("<uniHIGHLIGHTER>\n<RANGE name=\"A\">\n<range Name=Code></range>\n"
                                 "<Range Name='Code'></Range>\n<Range x=\"1\" y=\"Last\"></Range>\n"
                                 "<Range \"a>b\rc\"></Range>\n</range>\n</UNIHIGHLIGHTER>");
    const TRuleRange& root = highlighter->RootRange();
    EXPECT_EQ(root.Name, "A");
    ASSERT_EQ(root.RangeCount(), 4u);
    EXPECT_EQ(root.RangeAt(0).Name, "");
    EXPECT_EQ(root.RangeAt(1).Name, "");
    EXPECT_EQ(root.RangeAt(2).Name, "Last");
    EXPECT_EQ(root.RangeAt(3).Name, "a>b\rc");
}

// Entities are decoded once and case-sensitively. "&amp;lt;" becomes "&lt;", while "&QT;",
// "&quot;", a bare "&" and "&amp" without its semicolon stay as written. Leading spaces are kept,
// and an empty W gives "".
TEST(RulesReader, ValuesAreTakenAsWrittenAndEntitiesDecodedOnce) {
    auto highlighter = LoadRules("<UniHighlighter><Range><KW Name=\"&lt;&amp;&gt;&qt;\">"
                                 "<W> mov</W><W>&amp;lt;</W><W>&QT;</W><W>&quot;</W><W>a & b</W><W>&lt;&gt;&qt;&amp;</W>"
                                 "<W>x>y\"z</W><W>&amp</W><W></W>"
                                 "</KW></Range></UniHighlighter>");
    const TRuleSymbolGroup& group = highlighter->RootRange().SymbolGroupAt(0);
    EXPECT_EQ(group.Name, "<&>\"");
    EXPECT_EQ(group.Keywords, (std::vector<std::string>{" mov", "&lt;", "&QT;", "&quot;", "a & b", "<>\"&", "x>y\"z",
                                                        "&amp", ""}));
}

// A flag reads true only for "true" in any letter case, so "1", "yes" and " true" read false.
// AnyTerm true gives tmAnyTerm, false gives tmNeedTerm, and no AnyTerm element leaves tmAuto. An
// empty DelimiterChars element gives an empty set, while no element keeps the default set.
TEST(RulesReader, RangeSettings) {
    auto highlighter = LoadRules("<UniHighlighter><Range>\n"
                                 "<Range Name=\"S\"><OpenSymbol>&lt;!</OpenSymbol><CloseSymbol>!&gt;</CloseSymbol>"
                                 "<AnyTerm>True</AnyTerm><CloseOnTerm>TRUE</CloseOnTerm><CloseOnEol>true</CloseOnEol>"
                                 "<CaseSensitive>false</CaseSensitive><DelimiterChars>,;&lt;&amp;</DelimiterChars></Range>\n"
                                 "<Range><AnyTerm>false</AnyTerm><CloseOnEol>1</CloseOnEol><CaseSensitive>yes</CaseSensitive>"
                                 "<CloseOnTerm> true</CloseOnTerm><DelimiterChars></DelimiterChars></Range>\n"
                                 "<Range></Range>\n"
                                 "</Range></UniHighlighter>");
    const TRuleRange& root = highlighter->RootRange();
    const TRuleRange& first = root.RangeAt(0);
    EXPECT_EQ(first.OpenSymbol.Text, "<!");
    EXPECT_EQ(first.CloseSymbol.Text, "!>");
    EXPECT_EQ(first.OpenSymbol.TermMode, tmAnyTerm);
    EXPECT_TRUE(first.CloseOnTerm);
    EXPECT_TRUE(first.CloseOnEol);
    EXPECT_FALSE(first.CaseSensitive());
    EXPECT_EQ(first.DelimiterChars, TCharSet::Of(",;<&"));

    const TRuleRange& second = root.RangeAt(1);
    EXPECT_EQ(second.OpenSymbol.TermMode, tmNeedTerm);
    EXPECT_FALSE(second.CloseOnEol);
    EXPECT_FALSE(second.CloseOnTerm);
    EXPECT_FALSE(second.CaseSensitive());
    EXPECT_EQ(second.DelimiterChars, TCharSet());

    const TRuleRange& third = root.RangeAt(2);
    EXPECT_EQ(third.OpenSymbol.TermMode, tmAuto);
    EXPECT_TRUE(third.CaseSensitive());
    EXPECT_EQ(third.DelimiterChars, TRuleRange::DefaultDelimiterChars);

    // Preparation adds AlwaysDelimiterChars to a range's own set.
    highlighter->Prepare();
    EXPECT_EQ(first.DelimiterChars, TCharSet::Of(",;<&") | TRuleRange::AlwaysDelimiterChars);
}

TEST(RulesReader, ColoursAndStyles) {
    struct TCase {
        const char* Back;
        const char* Fore;
        const char* Style;
        TColor ExpectedBack;
        TColor ExpectedFore;
        TFontStyles ExpectedStyle;
    };
    // A leading "$", "0x" or "x" reads hex, and a leading space or sign is accepted. "$FF000005"
    // wraps to -16777211, which equals the decimal form, and "$FFFFFFFF" reads as -1.
    // "2147483648", one past the int32 maximum, reads as 0, as do "" and "12h". In styles,
    // upper-case B, I, U and S each set one flag and repeats change nothing. So "Bold" gives bold
    // alone and "bi" gives no style.
    const TCase cases[] = {
        {"-16777211", "$FF000005", "BIUS", -16777211, -16777211, fsBold | fsItalic | fsUnderline | fsStrikeOut},
        {"255", "$0000FF", "Bold", 255, 255, fsBold},
        {" 0x10", "x10", "SUB", 16, 16, fsStrikeOut | fsUnderline | fsBold},
        {"", "12h", "bi", 0, 0, 0},
        {"2147483648", "$FFFFFFFF", "", 0, -1, 0},
        {"+7", "-$1", "IIII", 7, -1, fsItalic},
    };
    for (const TCase& c : cases) {
        auto highlighter = LoadRules(std::string("<UniHighlighter><Range><Def><Back>") + c.Back + "</Back><Fore>" + c.Fore +
                                     "</Fore><Style>" + c.Style + "</Style></Def></Range></UniHighlighter>");
        const THighlighterAttributes& attributes = highlighter->RootRange().DefaultAttri;
        EXPECT_EQ(attributes.Background, c.ExpectedBack) << c.Back;
        EXPECT_EQ(attributes.Foreground, c.ExpectedFore) << c.Fore;
        EXPECT_EQ(attributes.Style, c.ExpectedStyle) << c.Style;
    }
}

// Each attribute element changes only its own set and only the fields it names; the fixed set
// names stay.
TEST(RulesReader, AttributeElementsChangeOnlyTheirOwnSet) {
    auto highlighter = LoadRules("<UniHighlighter><Range><Num><Style>B</Style></Num>"
                                 "<KW><Attri><Fore>5</Fore></Attri><W>a</W></KW><Def><Back>3</Back></Def></Range></UniHighlighter>");
    const TRuleRange& root = highlighter->RootRange();
    EXPECT_EQ(root.NumberAttri.Style, fsBold);
    EXPECT_EQ(root.NumberAttri.Foreground, clNone);
    EXPECT_EQ(root.DefaultAttri.Style, 0);
    EXPECT_EQ(root.DefaultAttri.Background, 3);
    EXPECT_EQ(root.DefaultAttri.Foreground, clNone);
    EXPECT_EQ(root.DefaultAttri.Name, "Default Packages");
    EXPECT_EQ(root.NumberAttri.Name, "Number");
    EXPECT_EQ(root.GroupAttributeAt(0).Foreground, 5);
    EXPECT_EQ(root.GroupAttributeAt(0).Background, clNone);
}

// SetSampleText before the load shows that loading replaces the sample text.
TEST(RulesReader, InfoBlock) {
    TRuleHighlighter highlighter;
    highlighter.SetSampleText("old sample");
    highlighter.LoadFromBytes(Crlf(
        "<UniHighlighter>\n<Info>\n"
        "<General><Name>TASM</Name><FileTypeName>Assembler</FileTypeName><Layout>x</Layout></General>\n"
        "<Author><Name>A</Name><Email>a@b</Email><Web>w</Web><Copyright>c</Copyright><Company>co</Company>"
        "<Remark>r</Remark></Author>\n"
        "<Version><Version>3</Version><Revision>$10</Revision><Date>45000</Date><Type>Release</Type></Version>\n"
        "<History><H>one</H></History><History><H>two</H></History>\n"
        "<Sample><S>first</S></Sample><Sample><S>mov ax, 1</S><S>&lt;end&gt;</S></Sample>\n"
        "</Info>\n</UniHighlighter>"));
    const THighlighterInfo& info = highlighter.Info;
    EXPECT_EQ(info.General.Name, "TASM");
    EXPECT_EQ(info.General.FileTypeName, "Assembler");
    EXPECT_EQ(info.General.Layout, "x");
    EXPECT_EQ(info.Author.Name, "A");
    EXPECT_EQ(info.Author.Email, "a@b");
    EXPECT_EQ(info.Author.Web, "w");
    EXPECT_EQ(info.Author.Copyright, "c");
    EXPECT_EQ(info.Author.Company, "co");
    EXPECT_EQ(info.Author.Remark, "r");
    EXPECT_EQ(info.Version.Version, 3);
    // "$10" reads as hex, giving 16, and Date is read as a number.
    EXPECT_EQ(info.Version.Revision, 16);
    EXPECT_EQ(info.Version.Date, 45000.0);
    EXPECT_EQ(info.Version.Type, THighlighterInfo::vtRelease);
    // History elements add to one list, unlike Sample elements.
    EXPECT_EQ(info.History, (std::vector<std::string>{"one", "two"}));
    // Each Sample element starts the list afresh.
    EXPECT_EQ(info.Sample, (std::vector<std::string>{"mov ax, 1", "<end>"}));
    // The sample text is the last Sample's lines, entities decoded, each followed by CRLF.
    EXPECT_EQ(highlighter.SampleText(), "mov ax, 1\r\n<end>\r\n");
}

// Only "Beta" and "Release", matched exactly, are recognised. Any other text, a trailing space or
// other letter case included, gives vtInternalTest.
TEST(RulesReader, VersionTypeIsMatchedExactly) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"Beta", THighlighterInfo::vtBeta}, {"Release", THighlighterInfo::vtRelease},
        {"beta", THighlighterInfo::vtInternalTest}, {"Release ", THighlighterInfo::vtInternalTest},
        {"Internal Test", THighlighterInfo::vtInternalTest}};
    for (const auto& [text, type] : cases) {
        auto highlighter = LoadRules(std::string("<UniHighlighter><Info><Version><Type>") + text +
                                     "</Type></Version></Info></UniHighlighter>");
        EXPECT_EQ(highlighter->Info.Version.Type, type) << text;
    }
}

// Before the header, a byte order mark and plain text are skipped, and quoted text in the header
// tag is ignored. At the top level, unknown elements are skipped with their content and a KW
// opening is ignored. Each top-level Range fills the root again, so its name ends as "Second"
// while the groups of both add up. Text after the closing header is not read.
TEST(RulesReader, TopLevelSkipsUnknownTagsAndIgnoresOtherKnownOpenings) {
    auto highlighter = LoadRules("\xEF\xBB\xBFNotice before the header\n<UniHighlighter \"ignored\">\n"
                                 "<ImportantInfo>Read <b>this</b> first</ImportantInfo>\n"
                                 "<Copyright>(c) someone</Copyright>\n"
                                 "<KW>words between<W>\n"
                                 "<Range Name=\"First\"><KW><W>a</W></KW></Range>\n"
                                 "<Range Name=\"Second\"><KW><W>b</W></KW></Range>\n"
                                 "</UniHighlighter>\ntrailing <junk");
    const TRuleRange& root = highlighter->RootRange();
    EXPECT_EQ(root.Name, "Second");
    ASSERT_EQ(root.SymbolGroupCount(), 2u);
    EXPECT_EQ(root.SymbolGroupAt(0).Keywords, std::vector<std::string>{"a"});
    EXPECT_EQ(root.SymbolGroupAt(1).Keywords, std::vector<std::string>{"b"});
}

// A load that throws keeps everything read before the error: info, root name, group and colour.
// The tree stays unprepared and subscribers get no notice. Only the successful load after it
// notifies, once, with the highlighter as sender.
TEST(RulesReader, FailureKeepsWhatWasReadAndDoesNotNotify) {
    TRecordingSubscriber subscriber;
    TRuleHighlighter highlighter;
    highlighter.AddSubscriber(&subscriber);

    EXPECT_THROW(highlighter.LoadFromBytes("<UniHighlighter><Info><General><Name>N</Name></General></Info>"
                                           "<Range Name=\"R\"><KW Name=\"G\"><W>a</W><Attri><Fore>7</Fore></Attri>"
                                           "<Range>"),
                 RulesFileError);
    EXPECT_TRUE(subscriber.Senders.empty());
    const TRuleRange& root = highlighter.RootRange();
    EXPECT_EQ(highlighter.Info.General.Name, "N");
    EXPECT_EQ(root.Name, "R");
    ASSERT_EQ(root.SymbolGroupCount(), 1u);
    EXPECT_EQ(root.SymbolGroupAt(0).Keywords, std::vector<std::string>{"a"});
    EXPECT_EQ(root.SymbolGroupAt(0).Attributes->Foreground, 7);
    EXPECT_FALSE(root.Prepared());
    // A partly read tree still scans.
    EXPECT_EQ(ScanLine(highlighter, "a b"), "a=r:g0| =r:def|b=r:def -> r");

    highlighter.LoadFromBytes(std::string(MinimalRules));
    EXPECT_EQ(subscriber.Senders, std::vector<TCustomHighlighter*>{&highlighter});
}

// Loading again drops the groups and ranges read before. The root's case setting, default colour
// and Info history stay because the new file sets none of them, while the root's name is replaced.
TEST(RulesReader, ReloadClearsTheTreeButKeepsRootSettingsAndInfo) {
    auto highlighter = LoadRules("<UniHighlighter><Info><History><H>1</H></History></Info>"
                                 "<Range Name=\"A\"><CaseSensitive>false</CaseSensitive><Def><Fore>9</Fore></Def>"
                                 "<KW><W>x</W></KW><Range></Range></Range></UniHighlighter>");
    highlighter->LoadFromBytes(Crlf(MinimalRules));
    const TRuleRange& root = highlighter->RootRange();
    EXPECT_EQ(root.Name, "Code");
    EXPECT_FALSE(root.CaseSensitive());
    EXPECT_EQ(root.DefaultAttri.Foreground, 9);
    EXPECT_EQ(root.RangeCount(), 0u);
    ASSERT_EQ(root.SymbolGroupCount(), 1u);
    EXPECT_EQ(root.SymbolGroupAt(0).Keywords, std::vector<std::string>{"ax"});
    EXPECT_EQ(highlighter->Info.History, std::vector<std::string>{"1"});
}

// An empty file name raises RulesFileError, while a file that cannot be opened raises
// FileOpenError.
TEST(RulesReader, FilesAndStreams) {
    TRuleHighlighter highlighter;
    try {
        highlighter.LoadFromFile("");
        FAIL() << "an empty file name loads";
    } catch (const RulesFileError& error) {
        EXPECT_STREQ(error.what(), "FileName is empty");
    }
    const std::string missing = "/nonexistent-folder/Syntax.hgl";
    try {
        highlighter.LoadFromFile(missing);
        FAIL() << "a missing file loads";
    } catch (const FileOpenError& error) {
        // Only the start of the message is compared, since the text after the quoted path is not
        // fixed by this test.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"" + missing + "\". ", 0), 0u) << error.what();
    }

    // A stream holding the same text loads just as bytes do.
    std::istringstream stream{Crlf(MinimalRules)};
    highlighter.LoadFromStream(stream);
    EXPECT_EQ(highlighter.RootRange().Name, "Code");

    // The shipped rules must load and give the root at least one keyword group.
    highlighter.LoadFromFile(ShippedRulesPath());
    EXPECT_GT(highlighter.RootRange().SymbolGroupCount(), 0u);
}

} // namespace
} // namespace korvel::test
