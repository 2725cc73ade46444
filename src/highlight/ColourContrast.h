// Colour arithmetic for readable text: the relative luminance and contrast ratio by which the
// web's accessibility guidelines (WCAG 2) measure text against its background, and a colour moved
// to a wanted contrast with its hue kept, so that a rules file's dark blue stays a blue on a dark
// background rather than becoming some other light colour.
#pragma once

#include "SystemColors.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace korvel {

// Text of ordinary size reads comfortably from this contrast on (the guidelines' level AA).
inline constexpr double ReadableContrast = 4.5;

// 0 for black to 1 for white: the channels made linear from sRGB, weighted as the eye sees them.
double RelativeLuminance(TRgb colour);
// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 for equal colours, 21 for black on
// white, whichever is the text.
double ContrastRatio(TRgb first, TRgb second);

// `foreground` itself when it has `minimum` contrast against `background`. Otherwise the colour of
// its hue and saturation (as HSL reckons them) whose lightness is the nearest to its own that
// reaches `minimum`, lighter or darker. Up to a minimum of 4.58 white or black always gets there;
// above it, where no lightness does, the answer is white or black, whichever contrasts more.
TRgb WithContrast(TRgb foreground, TRgb background, double minimum = ReadableContrast);

// What a token shows in: its own colours where it has them, else the theme's text and background,
// the text then made readable on the background with WithContrast.
struct TTokenColours {
    TRgb Foreground;
    TRgb Background;
    bool operator==(const TTokenColours&) const = default;
};
TTokenColours ReadableTokenColours(std::optional<TRgb> foreground, std::optional<TRgb> background, TRgb themeText,
                                   TRgb themeBackground);

// WithContrast remembered by its arguments (at the readable contrast): painting asks for the same
// few pairs again and again.
class TReadableColours {
public:
    TRgb Foreground(TRgb foreground, TRgb background);
    void Clear() { known_.clear(); }

private:
    std::unordered_map<uint64_t, TRgb> known_;
};

} // namespace korvel
