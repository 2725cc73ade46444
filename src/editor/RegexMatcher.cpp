#include "RegexMatcher.h"

#include "CharacterCase.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace korvel {

namespace {

// The start of the character that holds `byte` (the line's length past its end).
int CharStartAtOrBefore(std::string_view line, int byte, TTextEncoding encoding) {
    if (byte <= 0) return 0;
    if (byte >= static_cast<int>(line.size())) return static_cast<int>(line.size());
    return PreviousCharBoundary(line, byte + 1, encoding);
}

int Clamped(int64_t byte, std::string_view line) {
    return static_cast<int>(std::clamp<int64_t>(byte, 0, static_cast<int64_t>(line.size())));
}

QString CodePoint(char32_t c) { return QStringLiteral("\\x{%1}").arg(static_cast<uint>(c), 0, 16); }

// Adds the ranges of the characters from `first` to `last` for which `isWord` holds.
template <typename TTest>
void AddWordRanges(char32_t first, char32_t last, const TTest& isWord, QString& ranges) {
    std::optional<char32_t> runStart;
    for (char32_t c = first; c <= last + 1; ++c) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;  // never in a decoded line
        const bool word = c <= last && !surrogate && isWord(c);
        if (word && !runStart) runStart = c;
        if (!word && runStart) {
            ranges += CodePoint(*runStart);
            if (c - 1 > *runStart) ranges += QLatin1Char('-') + CodePoint(c - 1);
            runStart.reset();
        }
    }
}

// The word characters as a class of the pattern language: ASCII as `isWordChar` says, the rest
// as IsWordLetter says (that part made once: it is the same for every pattern). Empty for none.
QString WordClass(const TWordTest& isWordChar) {
    static const QString beyondAscii = [] {
        QString ranges;
        AddWordRanges(0x80, 0x10FFFF, IsWordLetter, ranges);
        return ranges;
    }();
    QString ranges;
    AddWordRanges(0, 0x7F, isWordChar, ranges);
    ranges += beyondAscii;
    return ranges.isEmpty() ? QString() : QLatin1Char('[') + ranges + QLatin1Char(']');
}

// `pattern` made to match whole words only: at each end of a match that is a word character, the
// character outside must be none. The engine then tries every alternative and length at a place,
// where a check after the match could only reject the first one it found.
QString WholeWordPattern(const QString& pattern, QRegularExpression::PatternOptions options, const TWordTest& isWordChar) {
    const QString word = WordClass(isWordChar);
    if (word.isEmpty()) return pattern;
    // Items that must open a pattern ("(*UCP)", "(*LIMIT_MATCH=10)") stay in front.
    static const QRegularExpression openingItem(QStringLiteral("\\(\\*[A-Z_]+(?:=\\d+)?\\)"));
    qsizetype bodyStart = 0;
    for (;;) {
        const QRegularExpressionMatch item = openingItem.match(pattern, bodyStart, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption);
        if (!item.hasMatch()) break;
        bodyStart = item.capturedEnd();
    }
    // "\E" ends a quotation the pattern left open. A comment of the extended syntax ("(?x) ... #")
    // runs to the end of the pattern, where a ")" after it is then no error: a line break ends it.
    QString close = QStringLiteral("\\E");
    if (QRegularExpression(pattern + close + QLatin1Char(')'), options).isValid()) close += QStringLiteral("\r\n");
    const QString edge = QStringLiteral("(?-i:(?<!%1)|(?!%1))").arg(word);
    return pattern.left(bodyStart) + edge + QStringLiteral("(?:") + pattern.mid(bodyStart) + close +
           QLatin1Char(')') + edge;
}

} // namespace

TRegexError::TRegexError(const QString& message, int offset)
    : std::runtime_error(QStringLiteral("%1 (at %2)").arg(message).arg(offset).toStdString()),
      message_(message),
      offset_(offset) {}

TRegexMatcher::TRegexMatcher(const QString& pattern, TTextEncoding encoding, TSearchOptions options,
                             TWordTest isWordChar, TRegexWindows windows)
    : encoding_(encoding), windows_(windows) {
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.MatchCase) patternOptions |= QRegularExpression::CaseInsensitiveOption;
    regex_ = QRegularExpression(pattern, patternOptions);
    // The pattern as typed is checked, so that an error names a place in what the user wrote.
    if (!regex_.isValid()) throw TRegexError(regex_.errorString(), static_cast<int>(regex_.patternErrorOffset()));
    if (options.WholeWords && isWordChar) {
        regex_ = QRegularExpression(WholeWordPattern(pattern, patternOptions, isWordChar), patternOptions);
        if (!regex_.isValid()) throw TRegexError(regex_.errorString(), static_cast<int>(pattern.size()));
    }
    regex_.optimize();
}

// The subject is always valid UTF-16 (made from whole characters), so that no match needs to
// check it again: a window is matched many times over.
void TRegexMatcher::Decode(std::string_view line, int begin, int end) const {
    subjectStart_ = begin;
    subjectEnd_ = end;
    byteOfUnit_.clear();
    const std::string_view bytes = line.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    // Plain ASCII, the most of an assembler source, is every encoding's and one unit a byte.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        subject_ = QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size()));
        asciiSubject_ = true;
        return;
    }
    asciiSubject_ = false;
    subject_.clear();
    subject_.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t pos = static_cast<size_t>(begin); pos < static_cast<size_t>(end);) {
        const int start = static_cast<int>(pos);
        const char32_t c = DecodeNext(encoding_, line, pos);
        if (c >= 0x10000) {
            subject_ += QChar(QChar::highSurrogate(c));
            subject_ += QChar(QChar::lowSurrogate(c));
            byteOfUnit_.push_back(start);
            byteOfUnit_.push_back(start);
        } else {
            subject_ += QChar(static_cast<char16_t>(c));
            byteOfUnit_.push_back(start);
        }
    }
    byteOfUnit_.push_back(end);
}

int TRegexMatcher::ByteOf(qsizetype unit) const {
    if (unit < 0) return subjectStart_;
    if (asciiSubject_) return subjectStart_ + static_cast<int>(std::min(unit, subject_.size()));
    return byteOfUnit_[std::min(static_cast<size_t>(unit), byteOfUnit_.size() - 1)];
}

qsizetype TRegexMatcher::UnitOf(int byte) const {
    if (asciiSubject_) return std::clamp<qsizetype>(byte - subjectStart_, 0, subject_.size());
    return static_cast<qsizetype>(std::lower_bound(byteOfUnit_.begin(), byteOfUnit_.end(), byte) - byteOfUnit_.begin());
}

int TRegexMatcher::FindInRange(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const {
    const int length = static_cast<int>(line.size());
    const int resume = to > length ? PastLineEnd(line) : CharBoundaryFrom(line, to, encoding_);
    if (from >= std::min(to, length + 1)) return std::max(from, resume);
    const bool whole = length <= windows_.WholeLineBytes;
    const int begin = whole ? 0 : CharStartAtOrBefore(line, from - windows_.ContextBytes, encoding_);
    const int end = whole ? length : CharBoundaryFrom(line, Clamped(int64_t{to} + windows_.MarginBytes, line), encoding_);
    Decode(line, begin, end);
    int pos = from;
    while (pos < to && pos <= length) {
        // Short of the line's end, a match that reaches the window's end is only partial.
        const bool toLineEnd = subjectEnd_ == length;
        QRegularExpressionMatch found = regex_.match(
            subject_, UnitOf(pos), toLineEnd ? QRegularExpression::NormalMatch : QRegularExpression::PartialPreferFirstMatch,
            QRegularExpression::DontCheckSubjectStringMatchOption);
        if (found.hasPartialMatch()) {
            // Its start may lie before `pos` by what a lookbehind looked at.
            const int partialStart = std::max(pos, ByteOf(found.capturedStart()));
            if (partialStart >= to) break;
            const int longest = CharBoundaryFrom(
                line, Clamped(int64_t{partialStart} + windows_.LongestMatchBytes, line), encoding_);
            if (longest > subjectEnd_) {
                Decode(line, begin, longest);
                continue;
            }
            found = regex_.match(subject_, UnitOf(pos), QRegularExpression::NormalMatch,
                                 QRegularExpression::DontCheckSubjectStringMatchOption);  // cut where the longest match ends
        }
        if (!found.hasMatch()) break;
        const TLineMatch match{ByteOf(found.capturedStart()), ByteOf(found.capturedEnd())};
        if (match.Start >= to) break;
        matches.push_back(match);
        if (!match.Empty()) {
            pos = match.End;
        } else {
            pos = match.Start < length ? NextCharBoundary(line, match.Start, encoding_) : length + 1;
        }
    }
    return std::max(pos, resume);
}

void TRegexMatcher::GroupsOf(std::string_view line, TLineMatch match, std::vector<TLineMatch>& groups) const {
    groups.assign(1, match);
    const int length = static_cast<int>(line.size());
    const bool whole = length <= windows_.WholeLineBytes;
    const int begin = whole ? 0 : CharStartAtOrBefore(line, match.Start - windows_.ContextBytes, encoding_);
    const int end = whole ? length : CharBoundaryFrom(line, Clamped(int64_t{match.End} + windows_.MarginBytes, line), encoding_);
    Decode(line, begin, end);
    const QRegularExpressionMatch found =
        regex_.match(subject_, UnitOf(match.Start), QRegularExpression::NormalMatch,
                     QRegularExpression::AnchorAtOffsetMatchOption | QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!found.hasMatch()) return;
    // A group never reaches outside the match it belongs to (one cut in a long line).
    const auto within = [&](int byte) { return std::clamp(byte, match.Start, match.End); };
    for (int group = 1; group <= regex_.captureCount(); ++group) {
        if (found.capturedStart(group) < 0) {
            groups.push_back({match.Start, match.Start});
        } else {
            groups.push_back({within(ByteOf(found.capturedStart(group))), within(ByteOf(found.capturedEnd(group)))});
        }
    }
}

} // namespace korvel
