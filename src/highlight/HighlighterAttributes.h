// Colours, font styles and the attribute set that colours a token.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace korvel {

// A 32-bit colour value. A direct colour is 0x00BBGGRR (red in the low byte); a negative value
// names a system colour by the index in its low byte (0xFF000000 plus the index); clNone stands
// for no colour.
using TColor = int32_t;
constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr bool IsSystemColor(TColor color) { return color < 0; }
inline constexpr uint8_t RedOf(TColor color) { return static_cast<uint8_t>(color & 0xFF); }
inline constexpr uint8_t GreenOf(TColor color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
inline constexpr uint8_t BlueOf(TColor color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }

// A set of font styles, as bit flags.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// An attribute set: a name, two colours and a font style set. A new set has no colours and no style.
struct THighlighterAttributes {
    std::string Name;
    TColor Background = clNone;
    TColor Foreground = clNone;
    TFontStyles Style = 0;

    THighlighterAttributes() = default;
    explicit THighlighterAttributes(std::string name) : Name(std::move(name)) {}
};

} // namespace korvel
