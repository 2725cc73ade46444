// Regular expressions (Qt's, Perl-compatible) as a line matcher of the text search: each line is
// decoded from the document's encoding and matched on its own, so "^" and "$" are the line's ends
// and no match spans lines. Empty matches are left out: they could not be selected or replaced.
#pragma once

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

class TRegexMatcher final : public ILineMatcher {
public:
    // Throws TRegexError for a pattern Qt does not accept. `isWordChar` is needed for whole words.
    TRegexMatcher(const QString& pattern, TTextEncoding encoding, TSearchOptions options, TWordTest isWordChar = {});

    void FindInLine(std::string_view line, std::vector<TLineMatch>& matches) const override;
    void GroupsOf(std::string_view line, TLineMatch match, std::vector<TLineMatch>& groups) const override;

private:
    // Decodes `line` into subject_ and notes where each UTF-16 unit's character starts in it.
    void Decode(std::string_view line) const;
    int ByteOf(qsizetype unit) const;

    QRegularExpression regex_;
    TTextEncoding encoding_;
    TSearchOptions options_;
    TWordTest isWordChar_;
    mutable QString subject_;
    mutable std::vector<int> byteOfUnit_;  // one entry per UTF-16 unit, and one for the end
    mutable bool asciiLine_ = false;       // then a unit is a byte and byteOfUnit_ is left empty
};

} // namespace korvel
