#include "RegexMatcher.h"

#include "TextCodec.h"

#include <algorithm>

namespace korvel {

TRegexError::TRegexError(const QString& message, int offset)
    : std::runtime_error(QStringLiteral("%1 (at %2)").arg(message).arg(offset).toStdString()),
      message_(message),
      offset_(offset) {}

TRegexMatcher::TRegexMatcher(const QString& pattern, TTextEncoding encoding, TSearchOptions options,
                             TWordTest isWordChar)
    : encoding_(encoding), options_(options), isWordChar_(std::move(isWordChar)) {
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (!options_.MatchCase) patternOptions |= QRegularExpression::CaseInsensitiveOption;
    regex_ = QRegularExpression(pattern, patternOptions);
    if (!regex_.isValid()) throw TRegexError(regex_.errorString(), static_cast<int>(regex_.patternErrorOffset()));
    regex_.optimize();
    if (!isWordChar_) options_.WholeWords = false;
}

void TRegexMatcher::Decode(std::string_view line) const {
    byteOfUnit_.clear();
    // Plain ASCII, the most of an assembler source, is every encoding's and one unit a byte.
    if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        subject_ = QLatin1StringView(line.data(), static_cast<qsizetype>(line.size()));
        asciiLine_ = true;
        return;
    }
    asciiLine_ = false;
    subject_.clear();
    for (size_t pos = 0; pos < line.size();) {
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
    byteOfUnit_.push_back(static_cast<int>(line.size()));
}

int TRegexMatcher::ByteOf(qsizetype unit) const {
    if (unit < 0) return 0;
    if (asciiLine_) return static_cast<int>(std::min(unit, subject_.size()));
    return byteOfUnit_[std::min(static_cast<size_t>(unit), byteOfUnit_.size() - 1)];
}

void TRegexMatcher::FindInLine(std::string_view line, std::vector<TLineMatch>& matches) const {
    Decode(line);
    QRegularExpressionMatchIterator it = regex_.globalMatch(subject_);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        if (found.capturedLength() == 0) continue;
        const TLineMatch match{ByteOf(found.capturedStart()), ByteOf(found.capturedEnd())};
        if (options_.WholeWords && !IsWholeWordMatch(line, match, encoding_, isWordChar_)) continue;
        matches.push_back(match);
    }
}

void TRegexMatcher::GroupsOf(std::string_view line, TLineMatch match, std::vector<TLineMatch>& groups) const {
    groups.clear();
    Decode(line);
    const auto unitOf = [&](int byte) {
        if (asciiLine_) return static_cast<qsizetype>(byte);
        return static_cast<qsizetype>(std::lower_bound(byteOfUnit_.begin(), byteOfUnit_.end(), byte) - byteOfUnit_.begin());
    };
    const QRegularExpressionMatch found =
        regex_.match(subject_, unitOf(match.Start), QRegularExpression::NormalMatch,
                     QRegularExpression::AnchorAtOffsetMatchOption);
    if (!found.hasMatch()) {
        groups.push_back(match);
        return;
    }
    for (int group = 0; group <= regex_.captureCount(); ++group) {
        if (found.capturedStart(group) < 0) {
            groups.push_back({match.Start, match.Start});
        } else {
            groups.push_back({ByteOf(found.capturedStart(group)), ByteOf(found.capturedEnd(group))});
        }
    }
}

} // namespace korvel
