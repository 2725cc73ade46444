// Regular expressions (Qt's, Perl-compatible) as a line matcher of the text search: a line is
// decoded from the document's encoding and matched on its own, so "^" and "$" are the line's ends
// and no match spans lines. Empty matches count (after one the search moves on a character), so
// that "^" finds the start of every line.
//
// A long line is never decoded or matched whole: a range of it is matched in a window of its
// characters, with some context before (for lookbehinds and "\b") and a margin after. At a
// window's end that is not the line's end the match is made as a "partial" one, so that "$",
// "\b", lookaheads and greedy repeats that reach the window's end say so instead of matching
// there; the window then grows to take in the rest of that match, up to the longest a match may
// be in a long line (TRegexWindows). A match that would be longer is cut there, and a lookbehind
// sees no further back than the context: the two limits of searching a long line in pieces.
//
// Whole words: the pattern is wrapped in word-edge assertions made from the editor's own word
// characters, so that the regular expression engine itself tries the other alternatives and
// lengths at a place where the first one is no whole word (`mov|movsb` finds "movsb"). The word
// test is asked about ASCII; beyond it a word character is what IsWordLetter says, as for the
// editor's own word moves.
#pragma once

#include "LineLayout.h"
#include "TextSearch.h"

#include <QRegularExpression>
#include <QString>

#include <stdexcept>
#include <vector>

namespace korvel {

// A pattern Qt does not accept; the message is Qt's, with the place in the pattern.
class TRegexError : public std::runtime_error {
public:
    TRegexError(const QString& message, int offset);
    const QString& Message() const { return message_; }
    int Offset() const { return offset_; }

private:
    QString message_;
    int offset_;
};

// How much of a long line a match looks at, in bytes.
struct TRegexWindows {
    int WholeLineBytes = LongLineBytes;       // a line up to this long is matched whole
    int ContextBytes = 1024;                  // before a range: what lookbehinds and "\b" see
    int MarginBytes = 1024;                   // after a range, before a window grows
    int LongestMatchBytes = SearchPieceBytes;  // in a longer line; a longer match is cut
};

class TRegexMatcher final : public ILineMatcher {
public:
    // Throws TRegexError for a pattern Qt does not accept. `isWordChar` is needed for whole words.
    TRegexMatcher(const QString& pattern, TTextEncoding encoding, TSearchOptions options, TWordTest isWordChar = {},
                  TRegexWindows windows = {});

    int FindInRange(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const override;
    void GroupsOf(std::string_view line, TLineMatch match, std::vector<TLineMatch>& groups) const override;

private:
    // Decodes the bytes [begin, end) of `line` into subject_ and notes where each UTF-16 unit's
    // character starts in the line.
    void Decode(std::string_view line, int begin, int end) const;
    int ByteOf(qsizetype unit) const;
    qsizetype UnitOf(int byte) const;

    QRegularExpression regex_;
    TTextEncoding encoding_;
    TRegexWindows windows_;
    mutable QString subject_;
    mutable int subjectStart_ = 0;         // the byte of the line where subject_ starts
    mutable int subjectEnd_ = 0;
    mutable std::vector<int> byteOfUnit_;  // one entry per UTF-16 unit, and one for the end
    mutable bool asciiSubject_ = false;    // then a unit is a byte and byteOfUnit_ is left empty
};

} // namespace korvel
