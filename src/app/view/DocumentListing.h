// A document, or a part of it, as a coloured listing (a page, rich text) written by the listing
// writers korvel-highlight uses, in the colours the document shows in or those of another scheme.
#pragma once

#include "ColourSchemes.h"
#include "Listings.h"
#include "TextPosition.h"

#include <string>

namespace korvel {

class TTextLines;

// The text of a document's lines up to the end of a part of it, as UTF-8 whatever the document's
// encoding, lines joined by LF, and where the part starts and ends in it.
struct TUtf8Part {
    std::string Text;
    size_t Start = 0;
    size_t End = 0;
};
TUtf8Part Utf8Part(const TTextLines& lines, TTextPos start, TTextPos end);

// The listing of the part, head and tail included. The lines before the part's first line are
// scanned for the ranges they leave open but not written, so the part is coloured as in the whole
// text; a part that starts inside a line is read as if its line started there.
std::string ListPart(TListingWriter& writer, const TUtf8Part& part);

// The colours of tokens and page in a scheme, as the editor shows them there: the rules' colours,
// system colours by the scheme's roles, each made readable on its background; a token's
// background that is the page's is left to the page.
TPageColours PageColoursOf(const TColourScheme& scheme);

} // namespace korvel
