// Letter case and letters of the characters a document shows, for searching it. The scripts
// covered are those of the code pages documents come in and their neighbours: Latin (with
// Latin-1 and Latin Extended-A), Greek and Cyrillic; every other character is its own fold and
// counts as a letter only if it is none of the punctuation, symbols and blanks below U+0250.
#pragma once

namespace korvel {

// The character that stands for `c` when letter case is ignored: the lower-case letter of an
// upper-case one (simple case folding, one character for one), `c` itself otherwise.
char32_t FoldCase(char32_t c);
// FoldCase leaves every character from this one on as it is (and folds none onto one of them).
constexpr char32_t FoldingChangesBelow = 0x2200;

// Whether `c` belongs to a word: a letter or digit of the scripts above, or any character of
// another script (U+0250 on), where words are not cut by this program.
bool IsWordLetter(char32_t c);

} // namespace korvel
