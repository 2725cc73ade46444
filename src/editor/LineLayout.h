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

class TLineLayout {
public:
    TLineLayout(std::string_view line, TTextEncoding encoding);

    int CharCount() const { return static_cast<int>(chars_.size()); }
    char32_t Char(int index) const { return chars_[static_cast<size_t>(index)]; }
    // Start byte of a character; CharCount() gives the line's length.
    int CharByte(int index) const { return bytes_[static_cast<size_t>(index)]; }
    // Display column of a character; CharCount() gives the line's width.
    int CharColumn(int index) const { return columns_[static_cast<size_t>(index)]; }
    int Width() const { return columns_.back(); }
    int ByteLength() const { return bytes_.back(); }

    // The character whose bytes hold `byte`; the line's length gives CharCount().
    int CharAtByte(int byte) const;
    int ColumnOfByte(int byte) const { return CharColumn(CharAtByte(byte)); }
    // The character boundary for a display column: the nearest one, or with `roundDown` the last
    // one at or left of it. Columns past the end give CharCount().
    int CharAtColumn(int column, bool roundDown = false) const;

private:
    std::u32string chars_;
    std::vector<int> bytes_;    // CharCount() + 1 entries
    std::vector<int> columns_;  // CharCount() + 1 entries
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
