// Positions and pieces of text in a document of byte lines.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A place between two bytes: the line (from 0) and the byte offset in it (from 0). Positions the
// editor hands out always lie on character boundaries of the document's encoding.
struct TTextPos {
    int Line = 0;
    int Byte = 0;

    constexpr auto operator<=>(const TTextPos&) const = default;
};

// The text between two positions, Start <= End.
struct TTextRange {
    TTextPos Start;
    TTextPos End;

    bool Empty() const { return Start == End; }
    bool operator==(const TTextRange&) const = default;
};

// A range and the bytes (in the document's encoding) that take its place.
struct TTextReplacement {
    TTextRange Range;
    std::string Bytes;
};

// Characters (code points) and UTF-16 units of some text.
struct TTextCount {
    int64_t Chars = 0;
    int64_t Utf16Units = 0;
    TTextCount& operator+=(const TTextCount& other) {
        Chars += other.Chars;
        Utf16Units += other.Utf16Units;
        return *this;
    }
};

// The bytes that end a line. Only the last line of a text has none.
enum class TLineBreak : uint8_t { None, CrLf, Lf, Cr };

std::string_view LineBreakBytes(TLineBreak lineBreak);

// Text that may span lines, with the break between each two lines, so that deleting text and
// inserting it again restores the exact bytes. Lines never contain CR or LF.
struct TTextFragment {
    std::vector<std::string> Lines{std::string()};
    std::vector<TLineBreak> Breaks;  // Breaks[i] ends Lines[i]; one fewer than Lines

    // Splits `text` at CR LF, LF and CR; every break becomes `lineBreak`.
    static TTextFragment FromText(std::string_view text, TLineBreak lineBreak);
    static TTextFragment SingleLine(std::string text);

    int LineCount() const { return static_cast<int>(Lines.size()); }
    bool IsEmpty() const { return Lines.size() == 1 && Lines[0].empty(); }
    // The lines joined by `separator`, whatever their own breaks.
    std::string Join(std::string_view separator) const;
    // The position just after this fragment once it is inserted at `at`.
    TTextPos EndWhenInsertedAt(TTextPos at) const;
    void Append(const TTextFragment& other);

    bool operator==(const TTextFragment&) const = default;
};

} // namespace korvel
