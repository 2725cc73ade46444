/*
 * Builds the tables a TLineLayout answers from, and counts a line's bytes as characters, UTF-16
 * units and display columns. The constructor walks the line with TCharWalk and records each
 * character's start byte and column, plus one closing entry. Both tables rise strictly, so a
 * look-up by byte or by column is a binary search. The free functions step with DecodeNext.
 * Outside UTF-8, each byte is one character and one unit. The UTF-8 counters skip ASCII runs eight
 * bytes at a time.
 */
#include "LineLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korvel {

TLineLayout::TLineLayout(std::string_view line, TTextEncoding encoding)
    : TLineLayout(line, encoding, TLineAnchor{}, static_cast<int>(line.size())) {}

TLineLayout::TLineLayout(std::string_view line, TTextEncoding encoding, TLineAnchor from, int endByte) {
    // Clamping to at least `from.Byte` keeps the size non-negative. The extra slot holds the
    // closing entry.
    const int end = std::clamp(endByte, from.Byte, static_cast<int>(line.size()));
    const auto size = static_cast<size_t>(end - from.Byte) + 1;
    chars_.reserve(size);
    bytes_.reserve(size);
    columns_.reserve(size);
    TCharWalk walk{line, encoding, from};
    // A character that starts before `end` is taken whole, so the closing byte can pass `endByte`
    // when a multi-byte character straddles it.
    while (walk.At.Byte < end) {
        bytes_.push_back(walk.At.Byte);
        columns_.push_back(walk.At.Column);
        chars_.push_back(walk.Step());
    }
    bytes_.push_back(walk.At.Byte);
    columns_.push_back(walk.At.Column);
    // True only when the walk reached the line's last byte, not just `endByte`.
    reachesLineEnd_ = walk.AtEnd();
}

int TLineLayout::CharAtByte(int byte) const {
    // The last character that starts at or before `byte`.
    const auto it = std::upper_bound(bytes_.begin(), bytes_.end(), byte);
    // A byte before the first entry gives 0 through the max. A byte at or past the closing entry
    // gives CharCount().
    return std::max(0, static_cast<int>(it - bytes_.begin()) - 1);
}

int TLineLayout::CharAtColumn(int column, bool roundDown) const {
    if (column <= columns_.front()) return 0;
    if (column >= Width()) return CharCount();
    const auto it = std::upper_bound(columns_.begin(), columns_.end(), column);
    const int before = static_cast<int>(it - columns_.begin()) - 1;  // starts at or left of column
    // `before` is the last boundary at or left of the column, so `after` always exists here
    // because column < Width().
    if (roundDown || CharColumn(before) == column) return before;
    const int after = before + 1;
    // Ties go left. For example, with boundaries at columns 8 and 16 (a tab), column 12 gives
    // `before` and column 13 gives `after`.
    return column - CharColumn(before) <= CharColumn(after) - column ? before : after;
}

int NextCharBoundary(std::string_view line, int byte, TTextEncoding encoding) {
    if (byte >= static_cast<int>(line.size())) return static_cast<int>(line.size());
    size_t pos = static_cast<size_t>(byte);
    DecodeNext(encoding, line, pos);
    return static_cast<int>(pos);
}

int PreviousCharBoundary(std::string_view line, int byte, TTextEncoding encoding) {
    if (byte <= 0) return 0;
    if (encoding != TTextEncoding::Utf8) return byte - 1;
    // A UTF-8 sequence is at most 4 bytes long; decode forward from a few bytes back, from a
    // point that starts no continuation, to find the boundary the forward walk would give.
    size_t start = static_cast<size_t>(std::max(0, byte - 4));
    while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) --start;
    // `previous` ends as the last boundary below `byte`. For "aé" and byte 3, the decode goes from
    // 0 to 1, then 1 to 3, and returns 1.
    size_t pos = start;
    size_t previous = start;
    while (pos < static_cast<size_t>(byte)) {
        previous = pos;
        DecodeNext(encoding, line, pos);
    }
    return static_cast<int>(previous);
}

int CharCount(std::string_view bytes, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Utf8) return static_cast<int>(bytes.size());
    int count = 0;
    for (size_t pos = 0; pos < bytes.size(); ++count) DecodeNext(encoding, bytes, pos);
    return count;
}

int Utf16Length(std::string_view bytes, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Utf8) return static_cast<int>(bytes.size());
    int units = 0;
    // Code points from 0x10000 take a surrogate pair.
    for (size_t pos = 0; pos < bytes.size();) units += DecodeNext(encoding, bytes, pos) >= 0x10000 ? 2 : 1;
    return units;
}

namespace {

// How many bytes from `pos` on, at most `limit`, are ASCII: a character and a UTF-16 unit each.
// Plain ASCII is most of any source file, so it is skipped eight bytes at a time.
size_t AsciiRun(std::string_view bytes, size_t pos, size_t limit) {
    // Capping at the remaining bytes keeps every read inside the view. memcpy reads the word
    // without an alignment need.
    const size_t end = pos + std::min(limit, bytes.size() - pos);
    size_t at = pos;
    for (uint64_t word = 0; at + 8 <= end; at += 8) {
        std::memcpy(&word, bytes.data() + at, 8);
        // A set top bit in any of the eight bytes stops the word loop; the byte loop then finds
        // the first such byte.
        if (word & 0x8080808080808080u) break;
    }
    while (at < end && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    return at - pos;
}

} // namespace

TTextCount CountText(std::string_view bytes, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Utf8) return {static_cast<int64_t>(bytes.size()), static_cast<int64_t>(bytes.size())};
    TTextCount count;
    for (size_t pos = 0; pos < bytes.size();) {
        const auto ascii = static_cast<int64_t>(AsciiRun(bytes, pos, bytes.size()));
        pos += static_cast<size_t>(ascii);
        count.Chars += ascii;
        count.Utf16Units += ascii;
        if (pos == bytes.size()) break;
        count.Utf16Units += DecodeNext(encoding, bytes, pos) >= 0x10000 ? 2 : 1;
        ++count.Chars;
    }
    return count;
}

int ByteAtUtf16Offset(std::string_view line, int64_t units, TTextEncoding encoding) {
    // Outside UTF-8 every byte is a character of one unit.
    if (encoding != TTextEncoding::Utf8) return static_cast<int>(std::clamp<int64_t>(units, 0, static_cast<int64_t>(line.size())));
    size_t pos = 0;
    int64_t done = 0;
    while (pos < line.size()) {
        if (done >= units) break;
        // Limiting the run to the units still wanted keeps ASCII from overshooting `units`.
        const size_t ascii = AsciiRun(line, pos, static_cast<size_t>(units - done));
        pos += ascii;
        done += static_cast<int64_t>(ascii);
        if (pos == line.size() || done >= units) break;
        size_t next = pos;
        const int64_t width = DecodeNext(encoding, line, next) >= 0x10000 ? 2 : 1;
        // A surrogate pair that would pass `units` is not entered, so the result stays a boundary.
        // For units 1 on a 4-byte emoji, this returns 0.
        if (done + width > units) break;
        done += width;
        pos = next;
    }
    return static_cast<int>(pos);
}

int DisplayWidth(std::string_view line, TTextEncoding encoding) {
    TCharWalk walk{line, encoding, {}};
    while (!walk.AtEnd()) walk.Step();
    return walk.At.Column;
}

} // namespace korvel
