// Reads a TASM listing (TASM /l) into a TListing: each listed source line placed in its file
// (the assembled source or an INCLUDE file) with its segment, offset and code, and the symbol and
// segment tables at the end. See ListingColumns.h for the layout of a line. Reading is tolerant:
// page headers, error messages and anything that does not read as a listing line are skipped and
// counted, never fatal.
//
// The listing numbers its own lines, not the source's: a line's place in its file is found by
// counting the lines listed at its nesting depth since the file began. A line one level deeper
// than the one before starts an INCLUDE file's lines when that line was an INCLUDE directive, and
// a macro's expansion otherwise. Lines the listing leaves out (false conditional blocks, %NOLIST)
// would throw the count off: given the files' texts, each listed line is matched with the next
// source line of the same text, so the count finds its place again.
#pragma once

#include "Listing.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The text of a file of the listing (`file` 0 is the assembled source, `name` as the listing
// names it), or nullopt when it is not at hand.
using TSourceTexts = std::function<std::optional<std::string>(int file, const std::string& name)>;

TListing ReadListing(std::string_view text, const TSourceTexts& sources = {});

} // namespace korvel
