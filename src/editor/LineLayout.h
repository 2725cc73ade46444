// Where the characters of a line of bytes stand on screen: every character takes one column, a tab
// reaches the next multiple of TabWidth. Character boundaries follow the document's codec, so the
// caret never splits a UTF-8 sequence; a byte that starts no valid sequence is a character alone.
#pragma once

#include "TextCodec.h"
#include "TextPosition.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

constexpr int TabWidth = 8;
// Lines at least this long are laid out and scanned only around what is shown or asked about.
constexpr int LongLineBytes = 16 * 1024;

// The display column after a character that starts at `column`.
constexpr int NextColumn(int column, char32_t character) {
    return character == U'\t' ? (column / TabWidth + 1) * TabWidth : column + 1;
}

// A place in a line where a character starts, with its display column.
struct TLineAnchor {
    int Byte = 0;
    int Column = 0;
    bool operator==(const TLineAnchor&) const = default;
};

// Walks a line character by character from an anchor, keeping the display column.
struct TCharWalk {
    std::string_view Line;
    TTextEncoding Encoding;
    TLineAnchor At;

    bool AtEnd() const { return At.Byte >= static_cast<int>(Line.size()); }
    // The character here; the walk moves past it.
    char32_t Step() {
        size_t pos = static_cast<size_t>(At.Byte);
        const char32_t character = DecodeNext(Encoding, Line, pos);
        At = {static_cast<int>(pos), NextColumn(At.Column, character)};
        return character;
    }
};

class TLineLayout {
public:
    TLineLayout(std::string_view line, TTextEncoding encoding);
    // Only part of a long line: its characters from `from` on, up to the one holding byte
    // `endByte - 1` (or the line's end). Indexes count from the part's first character; bytes and
    // columns are the line's.
    TLineLayout(std::string_view line, TTextEncoding encoding, TLineAnchor from, int endByte);

    int CharCount() const { return static_cast<int>(chars_.size()); }
    char32_t Char(int index) const { return chars_[static_cast<size_t>(index)]; }
    // Start byte of a character; CharCount() gives the line's length.
    int CharByte(int index) const { return bytes_[static_cast<size_t>(index)]; }
    // Display column of a character; CharCount() gives the line's width.
    int CharColumn(int index) const { return columns_[static_cast<size_t>(index)]; }
    // The column and byte where the layout ends: the line's width and length, unless a part
    // ends before the line does.
    int Width() const { return columns_.back(); }
    int ByteLength() const { return bytes_.back(); }
    TLineAnchor Start() const { return {bytes_.front(), columns_.front()}; }
    bool ReachesLineEnd() const { return reachesLineEnd_; }

    // The character whose bytes hold `byte`; the layout's end gives CharCount(), a byte before
    // its start 0.
    int CharAtByte(int byte) const;
    int ColumnOfByte(int byte) const { return CharColumn(CharAtByte(byte)); }
    // The character boundary for a display column: the nearest one, or with `roundDown` the last
    // one at or left of it. Columns past the end give CharCount().
    int CharAtColumn(int column, bool roundDown = false) const;

private:
    std::u32string chars_;
    std::vector<int> bytes_;    // CharCount() + 1 entries
    std::vector<int> columns_;  // CharCount() + 1 entries
    bool reachesLineEnd_ = true;
};

// The start of the character after (before) the one at `byte`, for caret movement.
int NextCharBoundary(std::string_view line, int byte, TTextEncoding encoding);
int PreviousCharBoundary(std::string_view line, int byte, TTextEncoding encoding);
int CharCount(std::string_view bytes, TTextEncoding encoding);
int Utf16Length(std::string_view bytes, TTextEncoding encoding);
TTextCount CountText(std::string_view bytes, TTextEncoding encoding);
// The byte offset of the character boundary at `units` UTF-16 units into the line (clamped).
int ByteAtUtf16Offset(std::string_view line, int64_t units, TTextEncoding encoding);
// The display column after `line` ends (tabs expanded).
int DisplayWidth(std::string_view line, TTextEncoding encoding);

} // namespace korvel
