// The listings a program hands to other programs: rich text for word processors, and pages in
// colours other than the rules' own (a theme's).
#include "HighlightTestSupport.h"
#include "Listings.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// A keyword, a comment that ends with its line and a string with a background of its own.
const std::string Rules =
    "<UniHighlighter>\n<Range Name=\"Code\">\n"
    "<KW Name=\"Words\"><Attri><Fore>$800000</Fore><Style>B</Style></Attri><W>mov</W></KW>\n"
    "<Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol>"
    "<Def><Fore>$008000</Fore><Style>I</Style></Def></Range>\n"
    "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol>"
    "<Def><Fore>$0000FF</Fore><Back>$EEEEEE</Back></Def></Range>\n"
    "</Range>\n</UniHighlighter>\n";

std::string List(std::string_view text, const std::function<std::unique_ptr<TListingWriter>(TRuleHighlighter&)>& make) {
    const std::unique_ptr<TRuleHighlighter> highlighter = LoadRules(Rules);
    const std::unique_ptr<TListingWriter> writer = make(*highlighter);
    TOutputBuffer out;
    writer->WriteHead(out);
    TLineCursor lines(text);
    uint64_t index = 0;
    writer->WriteLines(lines, std::string_view::npos, index, out);
    writer->WriteTail(out);
    return std::string(out.Text());
}

// The number of a colour in a rich text's colour table ("\redR\greenG\blueB;" entries after an
// empty first one); 0 when it has none.
int ColourNumber(const std::string& rtf, TRgb colour) {
    const size_t table = rtf.find("{\\colortbl;");
    if (table == std::string::npos) return 0;
    const std::string entry = "\\red" + std::to_string(colour.Red) + "\\green" + std::to_string(colour.Green) + "\\blue" +
                              std::to_string(colour.Blue) + ";";
    int number = 0;
    size_t at = table + 11;
    while (at < rtf.size() && rtf[at] != '}') {
        ++number;
        const size_t end = rtf.find(';', at);
        if (rtf.compare(at, end + 1 - at, entry) == 0) return number;
        at = end + 1;
    }
    return 0;
}

TEST(RichTextListing, RunsAreGroupsInTheirColoursAndStylesWithEveryCharacterKept) {
    const std::string rtf = List("mov 'a{\\}'\n; \xD0\x96x\t\xF0\x9F\x98\x80\n\x01", [](TRuleHighlighter& highlighter) {
        return MakeRtfListingWriter(highlighter, true);
    });
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u) << rtf;
    EXPECT_TRUE(rtf.ends_with("}\n")) << rtf;
    const int navy = ColourNumber(rtf, {0, 0, 128});
    const int green = ColourNumber(rtf, {0, 128, 0});
    const int red = ColourNumber(rtf, {255, 0, 0});
    const int grey = ColourNumber(rtf, {0xEE, 0xEE, 0xEE});
    ASSERT_TRUE(navy && green && red && grey) << rtf;
    const std::string cf = "{\\cf";
    for (const std::string& expected : {
             cf + std::to_string(navy) + "\\b mov }",  // the blank after it looks the same
             // Markup characters escaped; the background under both names readers take.
             cf + std::to_string(red) + "\\cb" + std::to_string(grey) + "\\chcbpat" + std::to_string(grey) + " 'a\\{\\\\\\}'}",
             std::string("\\line\n"),
             // Cyrillic by its code, a tab as the tab word, a character beyond 16 bits as two units.
             cf + std::to_string(green) + "\\i ; \\u1046?x\\tab \\u-10179?\\u-8704?}",
             // A control character has no place in a document.
             std::string("\\u-3?"),
         }) {
        EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\nin\n" << rtf;
    }
}

TEST(RichTextListing, TextNotInUtf8IsReadAsWindows1251) {
    const std::string rtf = List("; \xC6", [](TRuleHighlighter& highlighter) { return MakeRtfListingWriter(highlighter, false); });
    EXPECT_NE(rtf.find("; \\u1046?}"), std::string::npos) << rtf;
}

// A theme's colours: every look as the theme shows it, and the page's own text and background.
TEST(PageColours, LooksAndPageTakeTheColoursGiven) {
    TPageColours colours;
    colours.Text = TRgb{0xEE, 0xEE, 0xEE};
    colours.Background = TRgb{0x11, 0x22, 0x33};
    colours.LookOf = [](const THighlighterAttributes& attributes) {
        TLook look = OwnLook(attributes);
        if (look.Foreground) look.Foreground = TRgb{static_cast<uint8_t>(255 - look.Foreground->Red),
                                                    static_cast<uint8_t>(255 - look.Foreground->Green),
                                                    static_cast<uint8_t>(255 - look.Foreground->Blue)};
        return look;
    };
    const auto html = List("mov ; x", [&](TRuleHighlighter& highlighter) {
        return MakeHtmlListingWriter(highlighter, true, "t", colours);
    });
    EXPECT_NE(html.find("body { color:#eeeeee;background-color:#112233; }"), std::string::npos) << html;
    EXPECT_NE(html.find("{ color:#ffff7f;font-weight:bold; }"), std::string::npos) << html;
    EXPECT_EQ(html.find("#000080"), std::string::npos) << html;
    const auto rtf = List("mov", [&](TRuleHighlighter& highlighter) { return MakeRtfListingWriter(highlighter, true, colours); });
    const int text = ColourNumber(rtf, {0xEE, 0xEE, 0xEE});
    const int page = ColourNumber(rtf, {0x11, 0x22, 0x33});
    ASSERT_TRUE(text && page) << rtf;
    EXPECT_NE(rtf.find("\\fs20\\cf" + std::to_string(text) + "\\cb" + std::to_string(page)), std::string::npos) << rtf;
    EXPECT_NE(ColourNumber(rtf, {0xFF, 0xFF, 0x7F}), 0) << rtf;

    // Without colours of its own a page leaves its text and background to the reader.
    const auto plain = List("mov", [](TRuleHighlighter& highlighter) { return MakeHtmlListingWriter(highlighter, true, "t"); });
    EXPECT_EQ(plain.find("body {"), std::string::npos) << plain;
}

} // namespace
} // namespace korvel::test
