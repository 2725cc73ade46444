// The columns of single listing lines, as TASM writes them (tabs at every eighth column).
#include "ListingColumns.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korvel::debuginfo {
namespace {

constexpr TListedByte U = UnfixedByte;

struct ColumnsCase {
    const char* line;
    int depth;
    uint32_t number;
    std::optional<uint32_t> offset;
    std::vector<TListedByte> bytes;
    bool continued;
    const char* text;
};

const ColumnsCase Cases[] = {
    {"      1\t0000\t\t\t     .model small", 0, 1, 0x0, {}, false, ".model small"},
    {"      9\t0000  B8 0000s\t\t     start:  mov ax, @data", 0, 9, 0x0, {0xB8, U, U}, false, "start:  mov ax, @data"},
    {"     10\t0003  8E D8\t\t\t     mov ds, ax", 0, 10, 0x3, {0x8E, 0xD8}, false, "mov ds, ax"},
    // Words are values: their bytes go to memory low byte first.
    {"     11\t0005  C7 06 0000r 1234\t     mov word ptr [count], 1234h", 0, 11, 0x5,
     {0xC7, 0x06, U, U, 0x34, 0x12}, false, "mov word ptr [count], 1234h"},
    {"     12\t000B  E8 0000e\t\t     call far_away", 0, 12, 0xB, {0xE8, U, U}, false, "call far_away"},
    // Code that goes on on the next listed line.
    {"     13\t0000  48 65 6C 6C 6F 2C 20+\t     msg db 'Hello, world', 13, 10, '$'", 0, 13, 0x0,
     {0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x2C, 0x20}, true, "msg db 'Hello, world', 13, 10, '$'"},
    {"     14\t0010  0A +\t\t\t     db 10, 20", 0, 14, 0x10, {0x0A}, true, "db 10, 20"},
    // Nesting depth before the line number: an INCLUDE file's line or a macro's expansion.
    {"1    20\t0010  B4 09\t\t\t     mov ah, 9", 1, 20, 0x10, {0xB4, 0x09}, false, "mov ah, 9"},
    {"2   120\t0012  CD 21\t\t\t     int 21h", 2, 120, 0x12, {0xCD, 0x21}, false, "int 21h"},
    // Repeated and uninitialised data.
    {"     15\t0006  0A*(00)\t\t     buffer db 10 dup(0)", 0, 15, 0x6, std::vector<TListedByte>(10, 0), false,
     "buffer db 10 dup(0)"},
    {"     16\t0010  02*(?\?\?\?)\t\t     words dw 2 dup(?)", 0, 16, 0x10, {U, U, U, U}, false, "words dw 2 dup(?)"},
    {"     17\t0014  ??\t\t\t     flag db ?", 0, 17, 0x14, {U}, false, "flag db ?"},
    {"     18\t0015  00000005\t\t     big dd 5", 0, 18, 0x15, {5, 0, 0, 0}, false, "big dd 5"},
    // Source text that reads like code stays text: it stands after the wide gap.
    {"     19\t0019  90\t\t\t     db 90h", 0, 19, 0x19, {0x90}, false, "db 90h"},
    {"     20\t001A  AD\t\t\t     dec ax", 0, 20, 0x1A, {0xAD}, false, "dec ax"},
    // A prefix shown apart.
    {"     21\t001B  26: 8B 05\t\t     mov ax, es:[di]", 0, 21, 0x1B, {0x26, 0x8B, 0x05}, false, "mov ax, es:[di]"},
    // 32-bit segments: eight digits, or four right-aligned in eight columns.
    {"     30\t00000010  66 B8 00000001\t     mov eax, 1", 0, 30, 0x10, {0x66, 0xB8, 1, 0, 0, 0}, false, "mov eax, 1"},
    {"     31\t    0016  40\t\t\t     inc ax", 0, 31, 0x16, {0x40}, false, "inc ax"},
    // Lines with no code: blank, a comment, a directive, an equate.
    {"     40", 0, 40, std::nullopt, {}, false, ""},
    {"     41\t\t\t\t     ; say hello", 0, 41, std::nullopt, {}, false, "; say hello"},
    {"     42\t\t\t\t     assume cs:_TEXT, ds:DGROUP", 0, 42, std::nullopt, {}, false, "assume cs:_TEXT, ds:DGROUP"},
    {"     43\t      =0038\t\t     count equ 56", 0, 43, std::nullopt, {}, false, "count equ 56"},
    {"     44\t      = 0038\t\t     limit = 56", 0, 44, std::nullopt, {}, false, "limit = 56"},
};

TEST(ListingColumns, ReadsTheFieldsOfRealLines) {
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.line);
        const auto columns = ParseListingColumns(c.line);
        ASSERT_TRUE(columns.has_value());
        EXPECT_EQ(columns->Depth, c.depth);
        EXPECT_EQ(columns->Number, c.number);
        EXPECT_EQ(columns->Offset, c.offset);
        EXPECT_EQ(columns->Bytes, c.bytes);
        EXPECT_TRUE(columns->BytesKnown);
        EXPECT_EQ(columns->Continued, c.continued);
        EXPECT_EQ(columns->Text, c.text);
    }
}

TEST(ListingColumns, LinesThatAreNoListingLinesAreRefused) {
    for (const char* line : {"Turbo Assembler\t Version 4.1\t    03/15/24 12:00:00\t    Page 1", "hello.asm",
                             "**Error** hello.asm(5) Undefined symbol: X", "Symbol Name\t\t\t  Type\t Value",
                             "MSG\t\t\t\t  Byte\t DGROUP:0000", "12345678901\t0000  90", "", "x    12\t0000"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseListingColumns(line).has_value());
    }
}

TEST(ListingColumns, ContinuationLinesHoldCodeOnly) {
    const auto columns = ParseListingColumns("     14\t      77 6F 72 6C 64 0D 0A+");
    ASSERT_TRUE(columns.has_value());
    EXPECT_FALSE(columns->Offset.has_value());
    TListingColumns more;
    ReadCodeField(columns->Rest, more);
    EXPECT_EQ(more.Bytes, (std::vector<TListedByte>{0x77, 0x6F, 0x72, 0x6C, 0x64, 0x0D, 0x0A}));
    EXPECT_TRUE(more.Continued);
    EXPECT_TRUE(more.BytesKnown);

    TListingColumns last;
    ReadCodeField("      24", last);
    EXPECT_EQ(last.Bytes, (std::vector<TListedByte>{0x24}));
    EXPECT_FALSE(last.Continued);
}

TEST(ListingColumns, CodeInAFormNotKnownIsMarkedAndTheLineKept) {
    const auto columns = ParseListingColumns("     50\t0000  B8 0000 @@weird\t     mov ax, 0");
    ASSERT_TRUE(columns.has_value());
    EXPECT_EQ(columns->Offset, 0u);
    EXPECT_FALSE(columns->BytesKnown);
}

} // namespace
} // namespace korvel::debuginfo
