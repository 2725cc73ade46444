#include "TextSearch.h"

#include "CharacterCase.h"
#include "LineLayout.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
// The most bytes one character takes in any encoding (a UTF-8 sequence).
constexpr size_t MaxCharBytes = 4;

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char32_t CharAt(std::string_view line, size_t pos, TTextEncoding encoding) { return DecodeNext(encoding, line, pos); }

std::string Utf8Of(std::u32string_view characters) { return Encode(TTextEncoding::Utf8, characters); }

} // namespace

// --- Matchers ------------------------------------------------------------------------------------

void ILineMatcher::GroupsOf(std::string_view, TLineMatch match, std::vector<TLineMatch>& groups) const {
    groups.assign(1, match);
}

int CharBoundaryFrom(std::string_view line, int byte, TTextEncoding encoding) {
    const int length = static_cast<int>(line.size());
    if (byte <= 0) return 0;
    if (byte >= length) return length;
    const int start = PreviousCharBoundary(line, byte + 1, encoding);  // of the character holding `byte`
    return start == byte ? byte : NextCharBoundary(line, start, encoding);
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

bool TLiteralMatcher::AllSingleBytes(std::string_view bytes) const {
    if (everyByteSingle_) return true;
    // Eight bytes at a time: in UTF-8 the single bytes are those below 0x80.
    size_t pos = 0;
    for (; pos + 8 <= bytes.size(); pos += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) return false;
    }
    for (; pos < bytes.size(); ++pos) {
        if (!singleByte_[static_cast<unsigned char>(bytes[pos])]) return false;
    }
    return true;
}

int TLiteralMatcher::FindInSingleBytes(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const {
    const size_t length = needle_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    auto start = static_cast<size_t>(from);
    int end = from;
    while (start < static_cast<size_t>(to) && start + length <= line.size()) {
        const unsigned char last = bytes[start + length - 1];
        if (byteChars_[last] == needle_[length - 1]) {
            size_t k = 0;
            while (k + 1 < length && byteChars_[bytes[start + k]] == needle_[k]) ++k;
            if (k + 1 == length) {
                const TLineMatch match{static_cast<int>(start), static_cast<int>(start + length)};
                if (!options_.WholeWords || IsWholeWordMatch(line, match, encoding_, isWordChar_)) {
                    matches.push_back(match);
                    start += length;
                    end = match.End;
                    continue;
                }
            }
        }
        start += static_cast<size_t>(skip_[last]);
    }
    return end;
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

int TLiteralMatcher::FindInRange(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const {
    const int length = static_cast<int>(line.size());
    const int resume = to > length ? PastLineEnd(line) : CharBoundaryFrom(line, to, encoding_);
    // A literal match is never empty, so none starts at the end of the line.
    const int limit = std::min(to, length);
    if (needle_.empty() || needleUnencodable_ || from >= limit) return std::max(from, resume);
    // When no character of more than one byte is compared as one looked for, such characters
    // cannot be part of a match and the bytes alone are searched, whatever the line holds; else
    // when the bytes any match starting in the range could take are each a character alone.
    const size_t reach = std::min(line.size(), static_cast<size_t>(limit) + needle_.size() * MaxCharBytes);
    const std::string_view reached = line.substr(static_cast<size_t>(from), reach - static_cast<size_t>(from));
    if (singleByteNeedle_ && (!multiByteReaches_ || AllSingleBytes(reached))) {
        return std::max(FindInSingleBytes(line, from, limit, matches), resume);
    }
    int end = from;
    auto start = static_cast<size_t>(from);
    const auto stop = static_cast<size_t>(limit);
    while (start < stop) {
        while (start < stop && !canStart_[static_cast<unsigned char>(line[start])]) ++start;
        if (start >= stop) break;
        if (IsCharStart(line, start)) {
            size_t pos = start;
            size_t matched = 0;
            while (matched < needle_.size() && pos < line.size() && CompareCharAt(line, pos) == needle_[matched]) ++matched;
            if (matched == needle_.size()) {
                const TLineMatch match{static_cast<int>(start), static_cast<int>(pos)};
                if (!options_.WholeWords || IsWholeWordMatch(line, match, encoding_, isWordChar_)) {
                    matches.push_back(match);
                    start = pos;
                    end = match.End;
                    continue;
                }
            }
        }
        ++start;
    }
    return std::max(end, resume);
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
        if (!EncodingHolds(encoding, c)) {
            if (missing.find(c) == std::u32string::npos) missing += c;
            return;
        }
        if (pieces_.empty() || pieces_.back().Group >= 0) pieces_.emplace_back();
        AppendEncoded(encoding, c, pieces_.back().Bytes);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') continue;
        const char32_t next = withGroups && i + 1 < text.size() ? text[i + 1] : U'\0';
        // Only these pairs mean something: TASM strings end in '$' and paths hold backslashes,
        // so anything else is written as it was typed.
        if ((c == U'\\' || c == U'$') && next >= U'0' && next <= U'9') {
            pieces_.push_back({std::string(), static_cast<int>(next - U'0')});
        } else if (c == U'\\' && (next == U't' || next == U'n' || next == U'\\')) {
            addText(next == U't' ? U'\t' : next == U'n' ? U'\n' : U'\\');
        } else if (c == U'$' && next == U'$') {
            addText(U'$');
        } else {
            addText(c);
            continue;
        }
        ++i;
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

} // namespace korvel
