// What the highlighter answers an editor: tokens, attribute sets, line states, word characters,
// sample text and the change notification.
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// A case-insensitive root with one keyword group (MOV); r.0 is a comment that closes at the line
// end and breaks words only at ','; r.1 is a string closed by a quote.
const std::string Rules = "<UniHighlighter><Range><CaseSensitive>false</CaseSensitive>\n"
                          "<Def><Back>$FFFFFF</Back></Def>\n"
                          "<KW><Attri><Fore>255</Fore></Attri><W>MOV</W></KW>\n"
                          "<Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol>"
                          "<DelimiterChars>,</DelimiterChars><Def><Back>$EEEEEE</Back></Def></Range>\n"
                          "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol></Range>\n"
                          "</Range></UniHighlighter>";

TEST(EditorContract, EmptyLineGivesOneEmptyTokenThenTheEnd) {
    auto highlighter = LoadRules(Rules);
    highlighter->ResetLineState();
    highlighter->StartLine("", 0);
    // StartLine already holds the first token, so an empty line is not at its end until NextToken
    // passes one empty token at 0.
    EXPECT_FALSE(highlighter->IsLineEnd());
    EXPECT_EQ(highlighter->TokenText(), "");
    EXPECT_EQ(highlighter->TokenStart(), 0);
    EXPECT_EQ(highlighter->TokenAttributes(), &highlighter->RootRange().DefaultAttri);
    highlighter->NextToken();
    EXPECT_TRUE(highlighter->IsLineEnd());
}

TEST(EditorContract, TokensKeepTheDocumentsLetterCase) {
    auto highlighter = LoadRules(Rules);
    const TRuleRange& root = highlighter->RootRange();
    highlighter->StartLine("  Mov 12", 7);
    struct TExpected {
        std::string_view Text;
        int32_t Start;
        const THighlighterAttributes* Attributes;
    };
    // Each blank is its own token; Mov matches MOV through the case-insensitive root yet keeps its
    // own case, and the digit run takes the number attributes.
    const TExpected expected[] = {{" ", 0, &root.DefaultAttri},
                                  {" ", 1, &root.DefaultAttri},
                                  {"Mov", 2, &root.GroupAttributeAt(0)},
                                  {" ", 5, &root.DefaultAttri},
                                  {"12", 6, &root.NumberAttri}};
    for (const TExpected& token : expected) {
        ASSERT_FALSE(highlighter->IsLineEnd());
        EXPECT_EQ(highlighter->TokenText(), token.Text);
        EXPECT_EQ(highlighter->TokenStart(), token.Start);
        EXPECT_EQ(highlighter->TokenAttributes(), token.Attributes);
        EXPECT_EQ(highlighter->TokenKind(), 1);
        highlighter->NextToken();
    }
    EXPECT_TRUE(highlighter->IsLineEnd());
}

TEST(EditorContract, LineStatesAreRangesComparedByIdentity) {
    auto highlighter = LoadRules(Rules);
    const TRuleRange& root = highlighter->RootRange();
    highlighter->ResetLineState();
    // A line state is the pointer to the range in force, so two states are equal only for the same
    // range object.
    EXPECT_EQ(highlighter->LineState(), &root);

    highlighter->StartLine("mov 'open", 0);
    highlighter->ScanToLineEnd();
    const TLineState afterString = highlighter->LineState();
    // The quote opened the string and the line ended inside it, so the state is the string range
    // r.1.
    EXPECT_EQ(afterString, &root.RangeAt(1));

    // A comment closes at the line end: the state is its parent.
    highlighter->ResetLineState();
    highlighter->StartLine("mov ; note", 1);
    highlighter->ScanToLineEnd();
    EXPECT_EQ(highlighter->LineState(), &root);

    // Restoring the saved state lets the next line start inside the string: its first word takes
    // the string's attributes until the quote closes it.
    highlighter->SetLineState(afterString);
    highlighter->StartLine("still' mov", 2);
    EXPECT_EQ(highlighter->TokenText(), "still");
    EXPECT_EQ(highlighter->TokenAttributes(), &root.RangeAt(1).DefaultAttri);
    highlighter->ScanToLineEnd();
    EXPECT_EQ(highlighter->LineState(), &root);
}

TEST(EditorContract, StandardAttributesFollowTheCurrentRange) {
    auto highlighter = LoadRules(Rules);
    const TRuleRange& root = highlighter->RootRange();
    highlighter->StartLine("a ;b", 0);
    // Indexes 0 to 4 are answered with the current range's default attributes; any other index,
    // negative included, gives nullptr.
    EXPECT_EQ(highlighter->StandardAttributes(0), &root.DefaultAttri);
    EXPECT_EQ(highlighter->StandardAttributes(4), &root.DefaultAttri);
    EXPECT_EQ(highlighter->StandardAttributes(5), nullptr);
    EXPECT_EQ(highlighter->StandardAttributes(-1), nullptr);
    // After the tokens a and blank, the current token is ";" and the comment it opened is already
    // the current range.
    highlighter->NextToken();
    highlighter->NextToken();
    // After the open text, the opened range answers: its background shows behind the open text.
    EXPECT_EQ(highlighter->TokenText(), ";");
    EXPECT_EQ(highlighter->StandardAttributes(3), &root.RangeAt(0).DefaultAttri);
    highlighter->ScanToLineEnd();
    EXPECT_EQ(highlighter->StandardAttributes(4), &root.DefaultAttri);
}

TEST(EditorContract, WordCharactersAreTheNonDelimitersFromSpaceUp) {
    auto highlighter = LoadRules(Rules);
    highlighter->StartLine("x", 0);
    const TCharSet words = highlighter->WordCharacters();
    const TCharSet expected = TCharSet::Range('a', 'z') | TCharSet::Range('A', 'Z') | TCharSet::Range('0', '9') |
                              TCharSet{'_'} | TCharSet::Range(127, 255);
    // With the default delimiters, the word characters are letters, digits, underscore and bytes
    // 127 to 255.
    EXPECT_EQ(words, expected);
    // Less what the editor never counts as part of a word.
    EXPECT_EQ((words - highlighter->WordBreakSet).Count(), expected.Count());

    // Inside the comment only ',' (and the always-delimiters) separate words.
    highlighter->StartLine(";x", 0);
    // StartLine has already opened the comment at ";", so its delimiters apply: every byte from 33
    // up except ','.
    EXPECT_EQ(highlighter->WordCharacters(), TCharSet::Range(33, 255) - TCharSet{','});
}

TEST(EditorContract, SampleTextAndNames) {
    TRuleHighlighter highlighter;
    EXPECT_EQ(highlighter.SyntaxName(), "UniLenguage");
    EXPECT_EQ(TRuleHighlighter::ClassSyntaxName(), "UniLenguage");
    EXPECT_EQ(highlighter.SampleText(), "");
    highlighter.SetSampleText("mov ax, 1\nint 21h\r\n");
    // Lines split at \n and at \r\n; the final break adds no empty line.
    EXPECT_EQ(highlighter.Info.Sample, (std::vector<std::string>{"mov ax, 1", "int 21h"}));
    // Read back, every line ends with \r\n, the last one included.
    EXPECT_EQ(highlighter.SampleText(), "mov ax, 1\r\nint 21h\r\n");
    EXPECT_EQ(highlighter.AttributeCount(), 0);
    EXPECT_TRUE(highlighter.Enabled);
}

TEST(EditorContract, KeywordQueryUsesTheCurrentRange) {
    auto highlighter = LoadRules(Rules);
    // Matches follow the current range's case rule and need the whole word: movs and the empty
    // word are not keywords.
    EXPECT_TRUE(highlighter->IsKeyword("mov"));
    EXPECT_TRUE(highlighter->IsKeyword("MoV"));
    EXPECT_FALSE(highlighter->IsKeyword("movs"));
    EXPECT_FALSE(highlighter->IsKeyword(""));
    // The comment range has no keywords of its own, so inside it mov is not one.
    highlighter->SetLineState(&highlighter->RootRange().RangeAt(0));
    EXPECT_FALSE(highlighter->IsKeyword("mov"));
}

TEST(EditorContract, WithoutRulesEverythingIsPlainOrNumber) {
    TRuleHighlighter highlighter;
    // With no rules loaded, only the digit run 10 gets number attributes; ',' and ';' are plain,
    // and the scan stays at the root.
    EXPECT_EQ(ScanLine(highlighter, "mov ax, 10 ; x"),
              "mov=r:def| =r:def|ax=r:def|,=r:def| =r:def|10=r:num| =r:def|;=r:def| =r:def|x=r:def -> r");
    EXPECT_EQ(highlighter.RootRange().DefaultAttri.Foreground, clNone);
    EXPECT_EQ(highlighter.RootRange().NumberAttri.Background, clNone);
}

TEST(EditorContract, SubscribersAreToldAfterEachSuccessfulLoad) {
    TRecordingSubscriber first;
    TRecordingSubscriber second;
    TRuleHighlighter highlighter;
    highlighter.AddSubscriber(&first);
    highlighter.AddSubscriber(&second);
    // Adding the same subscriber a second time brings no second notice: first is told once per
    // load.
    highlighter.AddSubscriber(&first);
    highlighter.LoadFromBytes("<UniHighlighter></UniHighlighter>");
    highlighter.RemoveSubscriber(&second);
    highlighter.LoadFromBytes("<UniHighlighter></UniHighlighter>");
    EXPECT_EQ(first.Senders, (std::vector<TCustomHighlighter*>{&highlighter, &highlighter}));
    EXPECT_EQ(second.Senders, (std::vector<TCustomHighlighter*>{&highlighter}));
}

TEST(EditorContract, ReloadPutsTheScanBackAtTheRoot) {
    auto highlighter = LoadRules(Rules);
    highlighter->StartLine("'open string", 0);
    highlighter->ScanToLineEnd();
    ASSERT_NE(highlighter->CurrentRange(), &highlighter->RootRange());
    // The range the state named is destroyed by the reload.
    highlighter->LoadFromBytes(Crlf(Rules));
    // The scan is put back at the new root with no current token, and the new rules scan as
    // before.
    EXPECT_EQ(highlighter->CurrentRange(), &highlighter->RootRange());
    EXPECT_TRUE(highlighter->IsLineEnd());
    EXPECT_EQ(highlighter->TokenAttributes(), nullptr);
    EXPECT_EQ(ScanLine(*highlighter, "mov"), "mov=r:g0 -> r");

    // Preparing again rebuilds every symbol: the line in progress is dropped with them.
    highlighter->StartLine("mov ax", 0);
    // Prepare rebuilds the symbols, which ends the line being scanned.
    highlighter->Prepare();
    EXPECT_TRUE(highlighter->IsLineEnd());
    EXPECT_EQ(highlighter->TokenAttributes(), nullptr);
}

} // namespace
} // namespace korvel::test
