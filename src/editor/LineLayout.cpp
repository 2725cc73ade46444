#include "LineLayout.h"

#include <algorithm>

namespace korvel {

TLineLayout::TLineLayout(std::string_view line, TTextEncoding encoding)
    : TLineLayout(line, encoding, TLineAnchor{}, static_cast<int>(line.size())) {}

TLineLayout::TLineLayout(std::string_view line, TTextEncoding encoding, TLineAnchor from, int endByte) {
    const int end = std::clamp(endByte, from.Byte, static_cast<int>(line.size()));
    const auto size = static_cast<size_t>(end - from.Byte) + 1;
    chars_.reserve(size);
    bytes_.reserve(size);
    columns_.reserve(size);
    TCharWalk walk{line, encoding, from};
    while (walk.At.Byte < end) {
        bytes_.push_back(walk.At.Byte);
        columns_.push_back(walk.At.Column);
        chars_.push_back(walk.Step());
    }
    bytes_.push_back(walk.At.Byte);
    columns_.push_back(walk.At.Column);
    reachesLineEnd_ = walk.AtEnd();
}

int TLineLayout::CharAtByte(int byte) const {
    // The last character that starts at or before `byte`.
    const auto it = std::upper_bound(bytes_.begin(), bytes_.end(), byte);
    return std::max(0, static_cast<int>(it - bytes_.begin()) - 1);
}

int TLineLayout::CharAtColumn(int column, bool roundDown) const {
    if (column <= columns_.front()) return 0;
    if (column >= Width()) return CharCount();
    const auto it = std::upper_bound(columns_.begin(), columns_.end(), column);
    const int before = static_cast<int>(it - columns_.begin()) - 1;  // starts at or left of column
    if (roundDown || CharColumn(before) == column) return before;
    const int after = before + 1;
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
    for (size_t pos = 0; pos < bytes.size();) units += DecodeNext(encoding, bytes, pos) >= 0x10000 ? 2 : 1;
    return units;
}

TTextCount CountText(std::string_view bytes, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Utf8) return {static_cast<int64_t>(bytes.size()), static_cast<int64_t>(bytes.size())};
    TTextCount count;
    for (size_t pos = 0; pos < bytes.size();) {
        // Plain ASCII needs no decoding; it is most of any source file.
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            ++count.Chars;
            ++count.Utf16Units;
            continue;
        }
        count.Utf16Units += DecodeNext(encoding, bytes, pos) >= 0x10000 ? 2 : 1;
        ++count.Chars;
    }
    return count;
}

int ByteAtUtf16Offset(std::string_view line, int64_t units, TTextEncoding encoding) {
    size_t pos = 0;
    int64_t done = 0;
    while (pos < line.size()) {
        size_t next = pos;
        const int64_t width = DecodeNext(encoding, line, next) >= 0x10000 ? 2 : 1;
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
