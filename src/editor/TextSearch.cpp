#include "TextSearch.h"

#include "CharacterCase.h"
#include "LineLayout.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char32_t CharAt(std::string_view line, size_t pos, TTextEncoding encoding) { return DecodeNext(encoding, line, pos); }

std::string Utf8Of(std::u32string_view characters) { return Encode(TTextEncoding::Utf8, characters); }

} // namespace

// --- Matchers ------------------------------------------------------------------------------------

void ILineMatcher::GroupsOf(std::string_view, TLineMatch match, std::vector<TLineMatch>& groups) const {
    groups.assign(1, match);
}

bool IsWholeWordMatch(std::string_view line, TLineMatch match, TTextEncoding encoding, const TWordTest& isWordChar) {
    if (match.Start > 0 && isWordChar(CharAt(line, static_cast<size_t>(match.Start), encoding))) {
        const int before = PreviousCharBoundary(line, match.Start, encoding);
        if (isWordChar(CharAt(line, static_cast<size_t>(before), encoding))) return false;
    }
    if (match.End < static_cast<int>(line.size())) {
        const int last = PreviousCharBoundary(line, match.End, encoding);
        if (isWordChar(CharAt(line, static_cast<size_t>(last), encoding)) &&
            isWordChar(CharAt(line, static_cast<size_t>(match.End), encoding))) {
            return false;
        }
    }
    return true;
}

TLiteralMatcher::TLiteralMatcher(std::u32string_view text, TTextEncoding encoding, TSearchOptions options,
                                 TWordTest isWordChar)
    : needle_(text), encoding_(encoding), options_(options), isWordChar_(std::move(isWordChar)) {
    if (!options_.MatchCase) {
        for (char32_t& c : needle_) c = FoldCase(c);
    }
    if (options_.WholeWords && !isWordChar_) options_.WholeWords = false;
    // A byte that decodes alone is a character alone (ASCII in UTF-8, every byte of a code
    // page): it is compared through this table without decoding.
    for (size_t byte = 0; byte < 256; ++byte) {
        const std::string alone(1, static_cast<char>(byte));
        size_t pos = 0;
        const char32_t c = DecodeNext(encoding_, alone, pos);
        singleByte_[byte] = pos == 1 && c != ReplacementCharacter;
        byteChars_[byte] = options_.MatchCase ? c : FoldCase(c);
    }
    if (needle_.empty()) return;
    everyByteSingle_ = std::all_of(singleByte_.begin(), singleByte_.end(), [](bool single) { return single; });

    singleByteNeedle_ = true;
    for (const char32_t c : needle_) {
        bool found = false;
        for (size_t byte = 0; byte < 256 && !found; ++byte) found = singleByte_[byte] && byteChars_[byte] == c;
        singleByteNeedle_ = singleByteNeedle_ && found;
        std::array<bool, 256> ignored{};
        multiByteReaches_ = multiByteReaches_ || MultiByteLeads(c, ignored);
    }
    // In a code page of single bytes a character no byte stands for is nowhere in the text.
    needleUnencodable_ = everyByteSingle_ && !singleByteNeedle_;

    // Where a match can start: a byte that stands for the first character, the first byte of a
    // longer character compared as it, or, for U+FFFD, any byte that does not decode alone.
    MultiByteLeads(needle_[0], canStart_);
    for (size_t byte = 0; byte < 256; ++byte) {
        if (singleByte_[byte]) {
            canStart_[byte] = byteChars_[byte] == needle_[0];
        } else if (needle_[0] == ReplacementCharacter) {
            canStart_[byte] = true;
        }
    }

    const auto length = static_cast<int>(needle_.size());
    skip_.fill(length);
    for (size_t byte = 0; byte < 256; ++byte) {
        if (!singleByte_[byte]) continue;
        for (int k = 0; k + 1 < length; ++k) {
            if (byteChars_[byte] == needle_[static_cast<size_t>(k)]) skip_[byte] = length - 1 - k;
        }
    }
}

bool TLiteralMatcher::MultiByteLeads(char32_t compared, std::array<bool, 256>& leads) const {
    bool any = false;
    const auto note = [&](char32_t c) {
        if ((options_.MatchCase ? c : FoldCase(c)) != compared || !EncodingHolds(encoding_, c)) return;
        std::string bytes;
        AppendEncoded(encoding_, c, bytes);
        if (bytes.size() < 2) return;
        leads[static_cast<unsigned char>(bytes[0])] = true;
        any = true;
    };
    for (char32_t c = 0x80; c < FoldingChangesBelow; ++c) note(c);
    if (compared >= FoldingChangesBelow) note(compared);
    return any;
}

bool TLiteralMatcher::AllSingleBytes(std::string_view line) const {
    if (everyByteSingle_) return true;
    // Eight bytes at a time: in UTF-8 the single bytes are those below 0x80.
    size_t pos = 0;
    for (; pos + 8 <= line.size(); pos += 8) {
        uint64_t word = 0;
        std::memcpy(&word, line.data() + pos, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) return false;
    }
    for (; pos < line.size(); ++pos) {
        if (!singleByte_[static_cast<unsigned char>(line[pos])]) return false;
    }
    return true;
}

void TLiteralMatcher::FindInSingleByteLine(std::string_view line, std::vector<TLineMatch>& matches) const {
    const size_t length = needle_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    size_t start = 0;
    while (start + length <= line.size()) {
        const unsigned char last = bytes[start + length - 1];
        if (byteChars_[last] == needle_[length - 1]) {
            size_t k = 0;
            while (k + 1 < length && byteChars_[bytes[start + k]] == needle_[k]) ++k;
            if (k + 1 == length) {
                const TLineMatch match{static_cast<int>(start), static_cast<int>(start + length)};
                if (!options_.WholeWords || IsWholeWordMatch(line, match, encoding_, isWordChar_)) {
                    matches.push_back(match);
                    start += length;
                    continue;
                }
            }
        }
        start += static_cast<size_t>(skip_[last]);
    }
}

char32_t TLiteralMatcher::CompareCharAt(std::string_view line, size_t& pos) const {
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (singleByte_[byte]) {
        ++pos;
        return byteChars_[byte];
    }
    const char32_t c = DecodeNext(encoding_, line, pos);
    return options_.MatchCase ? c : FoldCase(c);
}

bool TLiteralMatcher::IsCharStart(std::string_view line, size_t pos) const {
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (pos == 0 || singleByte_[byte] || !IsContinuationByte(byte)) return true;
    const int at = static_cast<int>(pos);
    return NextCharBoundary(line, PreviousCharBoundary(line, at, encoding_), encoding_) == at;
}

void TLiteralMatcher::FindInLine(std::string_view line, std::vector<TLineMatch>& matches) const {
    if (needle_.empty() || needleUnencodable_) return;
    // When no character of more than one byte is compared as one looked for, such characters
    // cannot be part of a match and the bytes alone are searched, whatever the line holds.
    if (singleByteNeedle_ && (!multiByteReaches_ || AllSingleBytes(line))) {
        FindInSingleByteLine(line, matches);
        return;
    }
    const size_t length = line.size();
    size_t start = 0;
    while (start < length) {
        while (start < length && !canStart_[static_cast<unsigned char>(line[start])]) ++start;
        if (start >= length) break;
        if (IsCharStart(line, start)) {
            size_t pos = start;
            size_t matched = 0;
            while (matched < needle_.size() && pos < length && CompareCharAt(line, pos) == needle_[matched]) ++matched;
            if (matched == needle_.size()) {
                const TLineMatch match{static_cast<int>(start), static_cast<int>(pos)};
                if (!options_.WholeWords || IsWholeWordMatch(line, match, encoding_, isWordChar_)) {
                    matches.push_back(match);
                    start = pos;
                    continue;
                }
            }
        }
        ++start;
    }
}

// --- The next match ------------------------------------------------------------------------------

TSearchRun::TSearchRun(const TTextLines& lines, const ILineMatcher& matcher, TTextPos from, TSearchDirection direction)
    : lines_(lines), matcher_(matcher), from_(from), direction_(direction), lineCount_(lines.Count()) {}

bool TSearchRun::Advance(int lineBudget) {
    for (int searched = 0; !finished_ && searched < lineBudget; ++searched) finished_ = SearchStep();
    return finished_;
}

bool TSearchRun::SearchStep() {
    if (step_ > lineCount_ || lines_.Count() != lineCount_) return true;
    const bool forward = direction_ == TSearchDirection::Forward;
    const int unwrapped = forward ? from_.Line + step_ : from_.Line - step_;
    const int line = (unwrapped % lineCount_ + lineCount_) % lineCount_;
    // The line of `from` is searched twice: first on the side the search goes, last (after
    // going round) on the other side.
    const bool first = step_ == 0;
    const bool last = step_ == lineCount_;
    ++step_;

    matches_.clear();
    matcher_.FindInLine(lines_[line], matches_);
    const auto wanted = [&](const TLineMatch& match) {
        if (first) return forward ? match.Start >= from_.Byte : match.Start < from_.Byte;
        if (last) return forward ? match.Start < from_.Byte : match.Start >= from_.Byte;
        return true;
    };
    std::optional<TLineMatch> found;
    if (forward) {
        const auto it = std::find_if(matches_.begin(), matches_.end(), wanted);
        if (it != matches_.end()) found = *it;
    } else {
        const auto it = std::find_if(matches_.rbegin(), matches_.rend(), wanted);
        if (it != matches_.rend()) found = *it;
    }
    if (!found) return last;
    hit_ = TSearchHit{{{line, found->Start}, {line, found->End}}, unwrapped < 0 || unwrapped >= lineCount_};
    return true;
}

std::optional<TSearchHit> FindMatch(const TTextLines& lines, const ILineMatcher& matcher, TTextPos from,
                                    TSearchDirection direction) {
    TSearchRun run(lines, matcher, from, direction);
    while (!run.Advance(4096)) {}
    return run.Hit();
}

// --- Counting ------------------------------------------------------------------------------------

TMatchCount::TMatchCount(const TTextLines& lines, const ILineMatcher& matcher) : lines_(lines), matcher_(matcher) {}

bool TMatchCount::Advance(int lineBudget) {
    const int end = std::min(lines_.Count(), nextLine_ + std::max(0, lineBudget));
    for (; nextLine_ < end; ++nextLine_) {
        if (nextLine_ % StretchLines == 0) countBeforeStretch_.push_back(total_);
        matches_.clear();
        matcher_.FindInLine(lines_[nextLine_], matches_);
        total_ += static_cast<int64_t>(matches_.size());
    }
    return Finished();
}

int64_t TMatchCount::CountBefore(TTextPos pos) const {
    const int line = std::clamp(pos.Line, 0, lines_.Count() - 1);
    const auto stretch = static_cast<size_t>(line / StretchLines);
    if (stretch >= countBeforeStretch_.size()) return total_;
    int64_t count = countBeforeStretch_[stretch];
    for (int before = static_cast<int>(stretch) * StretchLines; before <= line; ++before) {
        matches_.clear();
        matcher_.FindInLine(lines_[before], matches_);
        if (before < line) {
            count += static_cast<int64_t>(matches_.size());
        } else {
            count += std::count_if(matches_.begin(), matches_.end(),
                                   [&](const TLineMatch& match) { return match.Start < pos.Byte; });
        }
    }
    return count;
}

std::vector<TTextRange> MatchesWithin(const TTextLines& lines, const ILineMatcher& matcher, TTextRange range) {
    std::vector<TTextRange> found;
    std::vector<TLineMatch> matches;
    const int last = std::min(range.End.Line, lines.Count() - 1);
    for (int line = std::max(0, range.Start.Line); line <= last; ++line) {
        matches.clear();
        matcher.FindInLine(lines[line], matches);
        for (const TLineMatch& match : matches) {
            const TTextRange candidate{{line, match.Start}, {line, match.End}};
            if (candidate.Start >= range.Start && candidate.End <= range.End) found.push_back(candidate);
        }
    }
    return found;
}

// --- Replacing -----------------------------------------------------------------------------------

TUnencodableTextError::TUnencodableTextError(std::u32string characters, TTextEncoding encoding)
    : std::runtime_error("The encoding " + std::string(EncodingName(encoding)) + " has no character for \"" +
                         Utf8Of(characters) + "\""),
      characters_(std::move(characters)),
      encoding_(encoding) {}

bool EncodingHolds(TTextEncoding encoding, char32_t c) { return CanEncode(encoding, c); }

TReplacementTemplate::TReplacementTemplate(std::u32string_view text, bool withGroups, TTextEncoding encoding) {
    std::u32string missing;
    const auto addText = [&](char32_t c) {
        if (c == U'\r' || c == U'\n') return;
        if (!EncodingHolds(encoding, c)) {
            if (missing.find(c) == std::u32string::npos) missing += c;
            return;
        }
        if (pieces_.empty() || pieces_.back().Group >= 0) pieces_.emplace_back();
        AppendEncoded(encoding, c, pieces_.back().Bytes);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool escape = withGroups && (c == U'\\' || c == U'$') && i + 1 < text.size();
        if (!escape) {
            addText(c);
            continue;
        }
        const char32_t next = text[++i];
        if (next >= U'0' && next <= U'9') {
            pieces_.push_back({std::string(), static_cast<int>(next - U'0')});
        } else if (c == U'\\' && next == U't') {
            addText(U'\t');
        } else {
            addText(next);
        }
    }
    if (!missing.empty()) throw TUnencodableTextError(missing, encoding);
}

std::string TReplacementTemplate::Expand(std::string_view line, TLineMatch match, const ILineMatcher& matcher) const {
    const bool usesGroups = std::any_of(pieces_.begin(), pieces_.end(), [](const TPiece& piece) { return piece.Group >= 0; });
    if (usesGroups) matcher.GroupsOf(line, match, groups_);
    std::string bytes;
    for (const TPiece& piece : pieces_) {
        if (piece.Group < 0) {
            bytes += piece.Bytes;
        } else if (static_cast<size_t>(piece.Group) < groups_.size()) {
            const TLineMatch group = groups_[static_cast<size_t>(piece.Group)];
            bytes += line.substr(static_cast<size_t>(group.Start), static_cast<size_t>(group.End - group.Start));
        }
    }
    return bytes;
}

std::vector<TTextReplacement> PlanReplacements(const TTextLines& lines, const ILineMatcher& matcher, TTextRange range,
                                               const TReplacementTemplate& replacement) {
    std::vector<TTextReplacement> planned;
    for (const TTextRange& found : MatchesWithin(lines, matcher, range)) {
        const std::string_view line = lines[found.Start.Line];
        planned.push_back({found, replacement.Expand(line, {found.Start.Byte, found.End.Byte}, matcher)});
    }
    return planned;
}

} // namespace korvel
