// The listings written a piece at a time: whatever the pieces and the threads, the output is that
// of one pass over the text.
#include "FileErrors.h"
#include "HighlightTestSupport.h"
#include "Listings.h"
#include "TextCodec.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// A string that runs over line ends and a comment that ends with its line, so that a piece that
// began in the wrong state would show it.
const std::string Rules =
    "<UniHighlighter>\n<Range Name=\"Code\">\n"
    "<KW Name=\"Words\"><Attri><Fore>$800000</Fore></Attri><W>mov</W></KW>\n"
    "<Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol>"
    "<Def><Fore>$008000</Fore></Def></Range>\n"
    "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol>"
    "<Def><Fore>$0000FF</Fore><Back>$EEEEEE</Back></Def></Range>\n"
    "</Range>\n</UniHighlighter>\n";

std::string Listing(TListingFormat format, std::string_view text, unsigned threads, size_t pieceBytes) {
    TListingOptions options;
    options.Format = format;
    options.Title = "t";
    TOutputBuffer out;
    WriteListing(options, text, [] { return LoadRules(Rules); }, out, threads, pieceBytes);
    return std::string(out.Text());
}

TEST(Listing, PiecesOnAnyNumberOfThreadsGiveTheOutputOfOnePass) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "mov 'a\r\nb' mov ; x\rmov '\n\n'\n",
        "'\0x\n' ; \r\r\n\n mov\t'a"s,  // a NUL inside
        "",
        "\n",
        "'unclosed\nstring\nto the end",
    };
    for (const std::string& text : texts) {
        for (const TListingFormat format : {TListingFormat::Tokens, TListingFormat::Ansi, TListingFormat::Html}) {
            const std::string onePass = Listing(format, text, 1, 1 << 20);
            for (const unsigned threads : {2u, 3u, 8u}) {
                for (const size_t pieceBytes : {size_t{1}, size_t{3}, size_t{7}}) {
                    EXPECT_EQ(Listing(format, text, threads, pieceBytes), onePass)
                        << ::testing::PrintToString(text) << " format " << static_cast<int>(format) << " on " << threads
                        << " threads, pieces of " << pieceBytes;
                }
            }
        }
    }
}

// A file read as it is listed is cut where its blocks end, so line breaks (CR LF among them) and
// lines longer than a block fall on every kind of boundary; a file that is not UTF-8 is found out
// only at its end.
TEST(Listing, AFileListedAsItIsReadGivesTheOutputOfOnePass) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "mov 'a\r\nb' mov ; x\rmov '\n\n'\n",
        "'\0x\n' ; \r\r\n\n mov\t'a"s,
        "",
        "\r\n",
        "a\r",
        "movmovmovmovmov ; a line longer than a block\n'unclosed\nstring",
        "mov 'a\nline longer than a block, in the string' mov ; x\nmov\n",
        "; \xD0\xBF\xD1\x80\xD0\xB8\n'\xD0\xB2\xD0\xB5\xD1\x82'\n",  // UTF-8
        "; \xEF\xF0\xE8\n'\xE2\xE5\xF2'\n",                                // Windows-1251
    };
    const std::string path = ::testing::TempDir() + "korvel-listing-test.asm";
    for (const std::string& text : texts) {
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << text;
        }
        for (const TListingFormat format : {TListingFormat::Tokens, TListingFormat::Ansi, TListingFormat::Html}) {
            TListingOptions options;
            options.Format = format;
            options.Title = "t";
            options.Utf8 = IsValidUtf8(text);
            TOutputBuffer onePass;
            WriteListing(options, text, [] { return LoadRules(Rules); }, onePass);
            for (const unsigned threads : {1u, 2u, 3u}) {
                for (const size_t pieceBytes : {size_t{1}, size_t{3}, size_t{7}, size_t{1} << 20}) {
                    TOutputBuffer out;
                    WriteFileListing(options, path, [] { return LoadRules(Rules); }, out, threads, pieceBytes);
                    EXPECT_EQ(out.Text(), onePass.Text())
                        << ::testing::PrintToString(text) << " format " << static_cast<int>(format) << " on " << threads
                        << " threads, pieces of " << pieceBytes;
                }
            }
        }
    }
    std::remove(path.c_str());
    TOutputBuffer out;
    EXPECT_THROW(WriteFileListing({}, path, [] { return LoadRules(Rules); }, out, 2), FileOpenError);
}

// Looks chosen so that blanks show differently after a keyword and after a register (the
// register's background), a comment whose numbers look like the rest of it, one whose numbers do
// not, and a number range that ends at the first delimiter.
const std::string LookRules =
    "<UniHighlighter>\n<Range Name=\"Code\"><CaseSensitive>false</CaseSensitive>\n"
    "<KW Name=\"Words\"><Attri><Fore>$800000</Fore><Style>B</Style></Attri><W>mov</W></KW>\n"
    "<KW Name=\"Registers\"><Attri><Back>$00FFFF</Back><Style>U</Style></Attri><W>ax</W></KW>\n"
    "<Range Name=\"Plain comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol>"
    "<Def><Fore>$008000</Fore></Def><Num><Fore>$008000</Fore></Num></Range>\n"
    "<Range Name=\"Comment with numbers\"><OpenSymbol>//</OpenSymbol><CloseOnEol>true</CloseOnEol>"
    "<Def><Fore>$008000</Fore></Def><Num><Fore>$0000FF</Fore></Num></Range>\n"
    "<Range Name=\"Number\"><OpenSymbol>#</OpenSymbol><CloseOnTerm>true</CloseOnTerm>"
    "<Def><Back>$00FFFF</Back><Style>U</Style></Def></Range>\n"
    "</Range>\n</UniHighlighter>\n";

std::string ListWith(TRuleHighlighter& highlighter, TListingWriter& writer, std::string_view text) {
    TOutputBuffer out;
    highlighter.ResetLineState();
    TLineCursor lines(text);
    uint64_t index = 0;
    writer.WriteLines(lines, std::string_view::npos, index, out);
    return std::string(out.Text());
}

TEST(Listing, ColouredListingsReadFewerTokensWithoutChangingTheirOutput) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "mov  \t ax \t ax\t\t;  12 ab \t mov\r\n",
        "ax\t \tmov   // 12  ab\t34 \tax\n",
        "  #12  \t#3\tax  ;\n\t;;\n;",
        "mov ;\0 after a NUL\n \t "s,
        "mov ,ax  ,mov \t,",
    };
    for (const TListingFormat format : {TListingFormat::Ansi, TListingFormat::Html}) {
        const std::unique_ptr<TRuleHighlighter> highlighter = LoadRules(LookRules);
        TListingOptions options;
        options.Format = format;
        const std::unique_ptr<TListingWriter> writer = MakeListingWriter(*highlighter, options);
        const TRuleRange& code = highlighter->RootRange();
        EXPECT_TRUE(code.RangeAt(0).ListRestOfLineAsOne);
        EXPECT_FALSE(code.RangeAt(1).ListRestOfLineAsOne);
        EXPECT_TRUE(code.ListBlankRunsAsOne);
        EXPECT_FALSE(code.RangeAt(2).ListBlankRunsAsOne);
        std::vector<std::string> fewerTokens;
        for (const std::string& text : texts) fewerTokens.push_back(ListWith(*highlighter, *writer, text));
        // The same listings from every token one by one.
        ForEachRange(highlighter->RootRange(), [](TRuleRange& range) {
            range.ListRestOfLineAsOne = false;
            range.ListBlankRunsAsOne = false;
        });
        for (size_t i = 0; i < std::size(texts); ++i) {
            EXPECT_EQ(fewerTokens[i], ListWith(*highlighter, *writer, texts[i]))
                << ::testing::PrintToString(texts[i]) << " format " << static_cast<int>(format);
        }
    }
}

TEST(Listing, TokenRecordsOfALine) {
    EXPECT_EQ(Listing(TListingFormat::Tokens, "mov 'a\nb'", 1, 1 << 20),
              "0\t0\t3\tr:g0\n0\t3\t1\tr:def\n0\t4\t1\tr.1:def\n0\t5\t1\tr.1:def\n0\tend\tr.1\n"
              "1\t0\t1\tr.1:def\n1\t1\t1\tr.1:def\n1\tend\tr\n");
}

} // namespace
} // namespace korvel::test
