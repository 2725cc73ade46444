/*
 * Measures text against its background by WCAG relative luminance and contrast ratio, and moves a
 * foreground colour to a wanted contrast while keeping its HSL hue and saturation. WithContrast
 * converts the colour to HSL and calls Reach once towards lighter and once towards darker; each
 * bisects on lightness alone. It takes whichever side changes lightness less, and falls back to
 * white or black when neither side gets there. ReadableTokenColours fills missing colours from the
 * theme, and TReadableColours caches WithContrast per colour pair.
 */
#include "ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

constexpr TRgb White{255, 255, 255};
constexpr TRgb Black{0, 0, 0};

double LinearChannel(uint8_t channel) {
    const double value = channel / 255.0;
    // The sRGB decoding curve: a straight segment up to 0.04045, a 2.4 power above it, so 255 maps
    // to 1.0 and 0 to 0.0.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

struct THsl {
    double Hue = 0;         // 0 to 6, a sixth of the circle a unit
    double Saturation = 0;  // 0 to 1
    double Lightness = 0;   // 0 to 1
};

THsl ToHsl(TRgb colour) {
    const double red = colour.Red / 255.0;
    const double green = colour.Green / 255.0;
    const double blue = colour.Blue / 255.0;
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    THsl hsl;
    hsl.Lightness = (high + low) / 2;
    const double chroma = high - low;
    if (chroma <= 0) return hsl;  // a grey: no hue, no saturation
    // Chroma above zero means high > low, so lightness lies strictly between 0 and 1 and the
    // divisor is positive.
    hsl.Saturation = chroma / (1 - std::abs(2 * hsl.Lightness - 1));
    if (high == red) {
        // Adding 6 before fmod keeps the hue in [0, 6) when blue exceeds green; pure magenta (255,
        // 0, 255) gives (0 - 1) / 1 + 6 = 5.
        hsl.Hue = std::fmod((green - blue) / chroma + 6, 6);
    } else if (high == green) {
        hsl.Hue = (blue - red) / chroma + 2;
    } else {
        hsl.Hue = (red - green) / chroma + 4;
    }
    return hsl;
}

TRgb FromHsl(const THsl& hsl) {
    // Saturation is capped at 1 so that chroma never exceeds what the lightness allows.
    const double chroma = (1 - std::abs(2 * hsl.Lightness - 1)) * std::min(1.0, hsl.Saturation);
    const double second = chroma * (1 - std::abs(std::fmod(hsl.Hue, 2) - 1));
    double red = 0;
    double green = 0;
    double blue = 0;
    // The whole part of the hue picks one of the six sectors of the circle, which fixes which
    // channel gets the chroma and which the second component.
    switch (static_cast<int>(hsl.Hue) % 6) {
    case 0: red = chroma; green = second; break;
    case 1: red = second; green = chroma; break;
    case 2: green = chroma; blue = second; break;
    case 3: green = second; blue = chroma; break;
    case 4: red = second; blue = chroma; break;
    default: red = chroma; blue = second; break;
    }
    const double low = hsl.Lightness - chroma / 2;
    const auto channel = [low](double value) {
        // Rounds to the nearest step and clamps, so floating error near 0 or 1 cannot leave the
        // byte range.
        return static_cast<uint8_t>(std::clamp(std::lround((value + low) * 255), 0L, 255L));
    };
    return {channel(red), channel(green), channel(blue)};
}

// The colour of `hsl`'s hue and saturation nearest to its lightness, on one side of the
// background's luminance, that reaches `minimum`; none when even white (or black) does not.
// The luminance grows with the lightness, so the lightness is found by halving.
struct TReached {
    TRgb Colour;
    double LightnessChange;
};
// Bisection keeps `reaching` at a lightness that passes and `failing` at the colour's own
// lightness, and moves them towards each other.
std::optional<TReached> Reach(const THsl& hsl, TRgb background, double minimum, bool lighter) {
    const double backgroundLuminance = RelativeLuminance(background);
    const auto reaches = [&](double lightness) {
        const TRgb colour = FromHsl({hsl.Hue, hsl.Saturation, lightness});
        const double luminance = RelativeLuminance(colour);
        // Only a colour on the requested side of the background counts, so the lighter search
        // cannot return something darker than the background.
        const bool onItsSide = lighter ? luminance > backgroundLuminance : luminance < backgroundLuminance;
        return onItsSide && ContrastRatio(colour, background) >= minimum;
    };
    // The extreme (white for lighter, black for darker) is tried first; if even that misses
    // `minimum`, this side has no answer.
    double reaching = lighter ? 1.0 : 0.0;
    if (!reaches(reaching)) return std::nullopt;
    double failing = hsl.Lightness;
    // A gap of 1 drops below 1e-7 after about 24 halvings, so the 40-step cap is only a bound.
    for (int step = 0; step < 40 && std::abs(reaching - failing) > 1e-7; ++step) {
        const double middle = (reaching + failing) / 2;
        (reaches(middle) ? reaching : failing) = middle;
    }
    return TReached{FromHsl({hsl.Hue, hsl.Saturation, reaching}), std::abs(reaching - hsl.Lightness)};
}

} // namespace

double RelativeLuminance(TRgb colour) {
    return 0.2126 * LinearChannel(colour.Red) + 0.7152 * LinearChannel(colour.Green) + 0.0722 * LinearChannel(colour.Blue);
}

double ContrastRatio(TRgb first, TRgb second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The 0.05 offsets keep the ratio finite: black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TRgb WithContrast(TRgb foreground, TRgb background, double minimum) {
    if (ContrastRatio(foreground, background) >= minimum) return foreground;
    const THsl hsl = ToHsl(foreground);
    const std::optional<TReached> lighter = Reach(hsl, background, minimum, true);
    const std::optional<TReached> darker = Reach(hsl, background, minimum, false);
    // When the two changes are equal, the lighter colour wins.
    if (lighter && darker) return lighter->LightnessChange <= darker->LightnessChange ? lighter->Colour : darker->Colour;
    if (lighter) return lighter->Colour;
    if (darker) return darker->Colour;
    // Reached only when neither side has a lightness that gets there.
    return ContrastRatio(White, background) >= ContrastRatio(Black, background) ? White : Black;
}

TTokenColours ReadableTokenColours(std::optional<TRgb> foreground, std::optional<TRgb> background, TRgb themeText,
                                   TRgb themeBackground) {
    const TRgb shownBackground = background.value_or(themeBackground);
    return {WithContrast(foreground.value_or(themeText), shownBackground), shownBackground};
}

TRgb TReadableColours::Foreground(TRgb foreground, TRgb background) {
    const auto packed = [](TRgb colour) {
        // Each colour packs into 24 bits, and the foreground is shifted 24 more, so one 48-bit key
        // holds a distinct pair.
        return uint64_t{colour.Red} << 16 | uint64_t{colour.Green} << 8 | colour.Blue;
    };
    const auto [entry, added] = known_.try_emplace(packed(foreground) << 24 | packed(background));
    // WithContrast runs only the first time a pair is seen, always at the default
    // ReadableContrast.
    if (added) entry->second = WithContrast(foreground, background);
    return entry->second;
}

} // namespace korvel
