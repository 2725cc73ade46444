// The columns of one line of a TASM listing. The layout expected (TASM 2 to 5, tabs at every
// eighth column):
//
//     DLLLLLL<tab>OOOO  CC CC WWWWr ...<tab><tab>     source text
//
//   columns 0-6   the nesting depth of INCLUDE files and macro expansions (a digit, blank at the
//                 top level), then the listing's own line number, right-aligned; it counts every
//                 listed line, expansions and INCLUDE files too, so it is not a source line number
//   column 8      the offset in the current segment: four hexadecimal digits, or eight for a
//                 32-bit segment (four of them right-aligned in eight columns where both kinds
//                 occur); blank on lines that assemble to nothing
//   then          after two blanks, the machine code: bytes as two digits, words and double words
//                 as four and eight digits (values, so their bytes are in memory in the reverse
//                 order), each separated by one blank; a letter after a word marks what the linker
//                 or the loader fills in (r offset, s segment, e external); ?? is uninitialised,
//                 N*(X) is X repeated N times, and a final + says the code goes on on the next
//                 listed line, which holds nothing but more code
//   then          after a wider gap (tabs and blanks), the source line as it was written
//
// An equate shows "=VALUE" where the offset would be. Lines that do not fit are for the caller to
// skip.
#pragma once

#include "Listing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::debuginfo {

struct TListingColumns {
    int Depth = 0;
    uint32_t Number = 0;              // the listing's line number
    std::optional<uint32_t> Offset;
    std::vector<TListedByte> Bytes;
    bool BytesKnown = true;           // false when a code field could not be read
    bool Continued = false;           // the code goes on on the next listed line
    std::string Text;                 // the source text (tabs expanded by the listing's columns)
    std::string Rest;                 // everything from column 8 on (tabs expanded), for continuation lines
};

// The columns of a listing line, or nullopt when it does not start with a line number.
std::optional<TListingColumns> ParseListingColumns(std::string_view line);

// Reads code as it stands in `field` (a continuation line's rest) into `columns`' Bytes,
// BytesKnown and Continued; the first group may stand after any number of blanks.
void ReadCodeField(std::string_view field, TListingColumns& columns);

} // namespace korvel::debuginfo
