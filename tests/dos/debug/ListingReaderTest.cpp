// A whole listing read into lines placed in their files, segments, symbols and segment tables.
#include "ListingReader.h"

#include "SampleFiles.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr TListedByte U = UnfixedByte;

// The listed line whose text is `text` (the first one).
const TListedLine* LineWithText(const TListing& listing, const std::string& text) {
    for (const auto& line : listing.Lines) {
        if (line.Text.find(text) != std::string::npos) return &line;
    }
    return nullptr;
}

struct PlaceCase {
    const char* text;
    int file;
    int line;
    bool expansion;
    const char* segment;
    std::optional<uint32_t> offset;
};

TEST(ListingReader, PlacesEveryLineInItsFileWithItsSegment) {
    const TListing listing = ReadListing(test::SampleFile("hello.lst"));
    EXPECT_EQ(listing.Files, (std::vector<std::string>{"hello.asm", "io.inc"}));
    EXPECT_EQ(listing.SkippedLines, 0);

    const PlaceCase cases[] = {
        {".model small", 0, 1, false, "", 0x0},
        {".stack 100h", 0, 2, false, "STACK", 0x0},
        {"include io.inc", 0, 3, false, "STACK", std::nullopt},
        // The INCLUDE file's lines, counted in it.
        {"print macro text", 1, 1, false, "STACK", std::nullopt},
        {"newline proc", 1, 7, false, "_TEXT", 0x0},
        {"mov dl, 10", 1, 8, false, "_TEXT", 0x0},
        {"newline endp", 1, 12, false, "_TEXT", 0x7},
        // Back in the source, its count goes on after the INCLUDE line.
        {".data", 0, 4, false, "_DATA", 0x0},
        {"count   dw 3", 0, 6, false, "_DATA", 0x3},
        {"start:", 0, 8, false, "_TEXT", 0x7},
        // The macro's expansion belongs to the line that invoked it.
        {"print msg", 0, 10, false, "_TEXT", std::nullopt},
        {"mov dx, offset msg", 0, 10, true, "_TEXT", 0xE},
        {"call newline", 0, 11, false, "_TEXT", 0x13},
        // After a page break.
        {"mov ax, 4C00h", 0, 12, false, "_TEXT", 0x16},
        {"end start", 0, 14, false, "_TEXT", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TListedLine* line = LineWithText(listing, c.text);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->File, c.file);
        EXPECT_EQ(line->Line, c.line);
        EXPECT_EQ(line->Expansion, c.expansion);
        EXPECT_EQ(line->Segment, c.segment);
        EXPECT_EQ(line->Offset, c.offset);
    }
    EXPECT_EQ(LineWithText(listing, "msg     db")->Bytes, (std::vector<TListedByte>{'H', 'i', '$'}));
    EXPECT_EQ(LineWithText(listing, "call newline")->Bytes, (std::vector<TListedByte>{0xE8, 0xEA, 0xFF}));
    EXPECT_EQ(LineWithText(listing, "mov ax, @data")->Bytes, (std::vector<TListedByte>{0xB8, U, U}));
}

TEST(ListingReader, ReadsTheSymbolAndSegmentTables) {
    const TListing listing = ReadListing(test::SampleFile("hello.lst"));
    ASSERT_EQ(listing.Symbols.size(), 7u);
    const TListingSymbol* count = listing.FindSymbol("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Type, "Word");
    EXPECT_EQ(count->Segment, "DGROUP");
    EXPECT_EQ(count->Offset, 3u);
    EXPECT_EQ(listing.FindSymbol("??DATE")->Value, "\"03/15/24\"");
    EXPECT_FALSE(listing.FindSymbol("??DATE")->Offset.has_value());
    EXPECT_EQ(listing.FindSymbol("PRINT"), nullptr);  // a macro, not a symbol

    ASSERT_EQ(listing.Segments.size(), 3u);
    const TListingSegment* data = listing.FindSegment("_data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Group, "DGROUP");
    EXPECT_EQ(data->Size, 5u);
    EXPECT_EQ(data->Align, "Word");
    EXPECT_EQ(data->Class, "DATA");
    EXPECT_EQ(listing.FindSegment("_TEXT")->Group, "");
    EXPECT_EQ(listing.FindSegment("_TEXT")->Size, 0x1Bu);
}

// Lines the listing leaves out (a false conditional block) are found again from the sources.
TEST(ListingReader, TheSourcesPutTheCountRightWhereLinesAreLeftOut) {
    const std::string listingText =
        "      1\t0000\t\t\t     .model tiny\n"
        "      2\t0000\t\t\t     .code\n"
        "      3\t\t\t\t     org 100h\n"
        "      4\t\t\t\t     if 0\n"
        "      5\t\t\t\t     endif\n"
        "      6\t0100  C3\t\t\t     start:  ret\n"
        "      7\t\t\t\t     end start\n";
    const std::string source = ".model tiny\n.code\norg 100h\nif 0\n  nop\n  nop\nendif\nstart:  ret\nend start\n";

    const TListing counted = ReadListing(listingText);
    EXPECT_EQ(LineWithText(counted, "ret")->Line, 6);

    int asked = 0;
    const TListing matched = ReadListing(listingText, [&](int file, const std::string&) -> std::optional<std::string> {
        ++asked;
        if (file != 0) return std::nullopt;
        return source;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LineWithText(matched, "endif")->Line, 7);
    EXPECT_EQ(LineWithText(matched, "ret")->Line, 8);
    EXPECT_EQ(LineWithText(matched, "end start")->Line, 9);
    EXPECT_EQ(LineWithText(matched, "ret")->Segment, "_TEXT");
}

// Segments by the MASM and the IDEAL directives, nested, and simplified names the table renames.
TEST(ListingReader, FollowsSegmentDirectives) {
    const std::string listingText =
        "      1\t0000\t\t\t     code segment para public 'CODE'\n"
        "      2\t0000  90\t\t\t     nop\n"
        "      3\t0001\t\t\t     data segment word public 'DATA'\n"
        "      4\t0000  01\t\t\t     one db 1\n"
        "      5\t0001\t\t\t     data ends\n"
        "      6\t0001  C3\t\t\t     ret\n"
        "      7\t0002\t\t\t     code ends\n"
        "      8\t0000\t\t\t     segment other\n"
        "      9\t0000  F4\t\t\t     hlt\n"
        "     10\t0001\t\t\t     ends\n"
        "     11\t0000\t\t\t     .code\n"
        "     12\t0000  CC\t\t\t     int 3\n"
        "Groups & Segments\t\t  Bit Size Align  Combine Class\n"
        "CODE\t\t\t\t  16  0002 Para\t  Public  CODE\n"
        "DATA\t\t\t\t  16  0001 Word\t  Public  DATA\n"
        "HELLO_TEXT\t\t\t  16  0001 Word\t  Public  CODE\n"
        "OTHER\t\t\t\t  16  0001 Para\t  none\n";
    const TListing listing = ReadListing(listingText);
    EXPECT_EQ(LineWithText(listing, "nop")->Segment, "CODE");
    EXPECT_EQ(LineWithText(listing, "one db")->Segment, "DATA");
    EXPECT_EQ(LineWithText(listing, "data ends")->Segment, "DATA");
    EXPECT_EQ(LineWithText(listing, "ret")->Segment, "CODE");
    EXPECT_EQ(LineWithText(listing, "hlt")->Segment, "OTHER");
    EXPECT_EQ(LineWithText(listing, "int 3")->Segment, "HELLO_TEXT");
    EXPECT_EQ(listing.FindSegment("OTHER")->Class, "");
}

// A listing from another tool or a damaged one: the lines that do not read are counted, the
// others kept, nothing thrown.
TEST(ListingReader, LinesThatDoNotReadAreSkippedAndCounted) {
    const std::string listingText =
        "garbage at the start\n"
        "      1\t0000  90\t\t\t     nop\n"
        "\x01\x02\xff\xfe binary\n"
        "      2\t0001  ZZ\t\t\t     weird\n"
        "      3\t0001  C3\t\t\t     ret\n"
        "Symbol Table\n"
        "LONELY_SYMBOL_WITH_A_LONG_NAME\n"
        "\t\t\t\t  Near\t _TEXT:0001\n"
        "x\n"
        "Groups & Segments\t\t  Bit Size Align  Combine Class\n"
        "_TEXT\t\t\t\t  sixteen\n";
    const TListing listing = ReadListing(listingText);
    EXPECT_EQ(listing.SkippedLines, 3);
    ASSERT_EQ(listing.Lines.size(), 3u);
    EXPECT_EQ(listing.Lines[2].Line, 3);
    EXPECT_EQ(listing.Lines[2].Bytes, (std::vector<TListedByte>{0xC3}));
    ASSERT_EQ(listing.Symbols.size(), 1u);
    EXPECT_EQ(listing.Symbols[0].Name, "LONELY_SYMBOL_WITH_A_LONG_NAME");
    EXPECT_EQ(listing.Symbols[0].Offset, 1u);
    EXPECT_TRUE(ReadListing("").Lines.empty());
}

} // namespace
} // namespace korvel
