// Which encoding a text that is not valid UTF-8 was written in, judged by its Cyrillic letters:
// each candidate (Windows-1251, CP866, KOI8-R, and UTF-8 with its broken bytes) decodes the text,
// and the one whose characters read as the most likely Russian wins. What counts: how often each
// letter occurs in Russian, letter case (words are lower case, capitalised or all capitals, never
// "mIXed"), what Russian spelling never does (a word starting with ь, ъ or ы; ь after a vowel; five
// consonants in a row), and how out of place the other characters are (box drawing, typographic
// signs and foreign letters next to letters). No Qt; a pure function of the bytes.
#pragma once

#include "TextCodec.h"

#include <string_view>
#include <vector>

namespace korvel {

struct TEncodingLikelihood {
    TTextEncoding Encoding;
    double Score = 0;  // log-likelihood in nats, up to constant terms: higher is likelier
};

// The candidates' scores over the whole text, in the order Windows-1251, CP866, KOI8-R, UTF-8
// (which also breaks ties), for tests and tuning.
std::vector<TEncodingLikelihood> RussianLikelihoods(std::string_view bytes);

// The likeliest encoding of a text that is not valid UTF-8. Reading stops once one candidate leads
// by a margin that hundreds of letters of real text never close, so a large file costs little
// more than its first Cyrillic lines.
TTextEncoding MostLikelyEncoding(std::string_view bytes);

} // namespace korvel
