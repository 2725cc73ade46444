// What a TASM listing (TASM /l) says about a program: where each source line went (its segment,
// its offset and its machine code) and the symbol and segment tables at its end. ListingReader
// fills it; the debugger combines it with the linker's map (DebugInfo).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

// A byte of machine code as the listing shows it: 0 to 255, or UnfixedByte for one that the
// linker or the loader fills in (marked r, s or e) or that is left uninitialised (??).
using TListedByte = int16_t;
inline constexpr TListedByte UnfixedByte = -1;

// One source line that the listing shows. A line of a macro's expansion is attributed to the line
// that invoked the macro (in whatever file that was), since that is the line the user sees.
struct TListedLine {
    int File = 0;            // index into TListing::Files; 0 is the assembled source
    int Line = 0;            // its line in that file, from 1
    bool Expansion = false;  // a line of a macro's expansion
    std::string Segment;     // the segment it assembles into, as the segment table names it
    std::optional<uint32_t> Offset;  // its offset in that segment, when the listing gives one
    std::vector<TListedByte> Bytes;  // its machine code or data, in memory order
    bool BytesKnown = true;  // false when the listing showed code in a form not read here
    std::string Text;        // the source text, as listed
};

// A row of the symbol table: "MSG   Byte   DGROUP:0000".
struct TListingSymbol {
    std::string Name;
    std::string Type;                // Byte, Word, Dword, Near, Far, Number, Text, ...
    std::string Value;               // as written
    std::string Segment;             // for an address: the segment or group it is written with
    std::optional<uint32_t> Offset;  // for an address: the offset
};

// A row of the "Groups & Segments" table.
struct TListingSegment {
    std::string Name;
    std::string Group;  // the group it was listed under, or empty
    int Bits = 16;
    uint32_t Size = 0;
    std::string Align;  // Byte, Word, Dword, Para, Page
    std::string Combine;
    std::string Class;  // CODE, DATA, STACK, ...
};

struct TListing {
    // [0] the assembled source (as the page title names it), then each INCLUDE file as its
    // directive names it.
    std::vector<std::string> Files;
    std::vector<TListedLine> Lines;  // in listing order
    std::vector<TListingSymbol> Symbols;
    std::vector<TListingSegment> Segments;
    int SkippedLines = 0;            // lines that were neither a known part nor readable

    const TListingSegment* FindSegment(const std::string& name) const;
    const TListingSymbol* FindSymbol(const std::string& name) const;
};

} // namespace korvel
