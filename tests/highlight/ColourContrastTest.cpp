// Readable colours: the contrast ratio as the accessibility guidelines measure it, colours moved
// to a readable contrast with their hue kept, the two schemes Korvel brings, and every colour of
// the shipped rules measured on the backgrounds of both.
#include "ColourContrast.h"
#include "ColourSchemes.h"
#include "RuleHighlighter.h"
#include "RulePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace korvel::test {
namespace {

constexpr TRgb White{255, 255, 255};
constexpr TRgb Black{0, 0, 0};
constexpr TRgb DarkBase{30, 30, 30};

std::string Hex(TRgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red, colour.Green, colour.Blue);
    return text;
}

// Hue in degrees and lightness from 0 to 1, reckoned here independently of the code under test.
double HueOf(TRgb colour) {
    const double r = colour.Red / 255.0, g = colour.Green / 255.0, b = colour.Blue / 255.0;
    const double hue = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / 3.14159265358979;
    return hue < 0 ? hue + 360 : hue;
}
double LightnessOf(TRgb colour) {
    return (std::max({colour.Red, colour.Green, colour.Blue}) + std::min({colour.Red, colour.Green, colour.Blue})) / 510.0;
}
double HueDistance(double a, double b) {
    const double distance = std::fabs(a - b);
    return std::min(distance, 360 - distance);
}
bool IsGrey(TRgb colour) { return colour.Red == colour.Green && colour.Green == colour.Blue; }

TEST(ColourContrast, RatiosAreThoseOfTheGuidelines) {
    const struct {
        TRgb First;
        TRgb Second;
        double Ratio;
    } cases[] = {
        {Black, White, 21.0},
        {White, White, 1.0},
        {{119, 119, 119}, White, 4.48},  // the grey that just fails on white
        {{118, 118, 118}, White, 4.54},  // and the one that just passes
        {{0, 0, 255}, White, 8.59},
        {{255, 0, 0}, White, 4.00},
        {{0, 128, 0}, White, 5.14},
        {{255, 255, 0}, Black, 19.56},
        {{0, 0, 139}, DarkBase, 1.09},   // navy on a dark theme's editor
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.First, c.Second), c.Ratio, 0.01) << Hex(c.First) << " on " << Hex(c.Second);
        EXPECT_DOUBLE_EQ(ContrastRatio(c.First, c.Second), ContrastRatio(c.Second, c.First));
    }
}

TEST(ColourContrast, ColoursAreMovedOnlyAsFarAsReadingNeedsWithTheirHue) {
    const struct {
        TRgb Foreground;
        TRgb Background;
        bool Lighter;  // which way the colour must go
    } cases[] = {
        {{0, 0, 139}, DarkBase, true},        // navy on dark
        {{139, 0, 139}, DarkBase, true},      // dark magenta
        {{46, 125, 50}, DarkBase, true},      // a comment's green
        {{163, 21, 21}, DarkBase, true},      // dark red
        {{0, 117, 122}, {45, 45, 48}, true},  // teal on the dark window colour
        {{255, 255, 0}, White, false},        // yellow on white
        {{160, 160, 160}, White, false},      // light grey on white
        {{255, 140, 0}, White, false},        // orange on white
        {{200, 200, 255}, {238, 238, 238}, false},
        {{40, 40, 40}, {120, 120, 120}, false},  // dark on mid grey: black is nearer than white
    };
    for (const auto& c : cases) {
        const TRgb shown = WithContrast(c.Foreground, c.Background);
        const std::string what = Hex(c.Foreground) + " on " + Hex(c.Background) + " became " + Hex(shown);
        EXPECT_LT(ContrastRatio(c.Foreground, c.Background), ReadableContrast) << what;
        EXPECT_GE(ContrastRatio(shown, c.Background), ReadableContrast) << what;
        EXPECT_EQ(LightnessOf(shown) > LightnessOf(c.Foreground), c.Lighter) << what;
        if (!IsGrey(c.Foreground)) {
            EXPECT_LT(HueDistance(HueOf(shown), HueOf(c.Foreground)), 4.0) << what;
        } else {
            EXPECT_TRUE(IsGrey(shown)) << what;
        }
        // No further than needed: a colour a little nearer the original still fails.
        const auto step = [&](uint8_t from, uint8_t to) {
            return static_cast<uint8_t>(to + (from > to ? 1 : from < to ? -1 : 0) * std::min(3, std::abs(from - to)));
        };
        const TRgb nearer{step(c.Foreground.Red, shown.Red), step(c.Foreground.Green, shown.Green),
                          step(c.Foreground.Blue, shown.Blue)};
        EXPECT_LT(ContrastRatio(nearer, c.Background), ReadableContrast) << what << ", nearer " << Hex(nearer);
    }
}

TEST(ColourContrast, ReadableColoursStayAsTheyAreAndExtremesEndInBlackOrWhite) {
    for (const auto& [foreground, background] : {std::pair{Black, White}, {White, DarkBase}, {TRgb{0, 0, 255}, White},
                                                 {TRgb{110, 170, 255}, DarkBase}}) {
        EXPECT_EQ(WithContrast(foreground, background), foreground) << Hex(foreground) << " on " << Hex(background);
    }
    // 7:1 on a mid grey is beyond both white and black: the one that comes closer.
    EXPECT_EQ(WithContrast({128, 0, 0}, {119, 119, 119}, 7.0), Black);
    EXPECT_EQ(WithContrast({128, 0, 0}, {100, 100, 100}, 7.0), White);
}

TEST(ColourContrast, TokensTakeTheThemesColoursWhereTheyHaveNone) {
    const TRgb text{228, 228, 228};
    EXPECT_EQ(ReadableTokenColours(std::nullopt, std::nullopt, text, DarkBase), (TTokenColours{text, DarkBase}));
    // A token's own light background under the theme's light text: the text is darkened.
    const TTokenColours onYellow = ReadableTokenColours(std::nullopt, TRgb{255, 255, 160}, text, DarkBase);
    EXPECT_EQ(onYellow.Background, (TRgb{255, 255, 160}));
    EXPECT_GE(ContrastRatio(onYellow.Foreground, onYellow.Background), ReadableContrast);

    TReadableColours remembered;
    EXPECT_EQ(remembered.Foreground({0, 0, 139}, DarkBase), WithContrast({0, 0, 139}, DarkBase));
    EXPECT_EQ(remembered.Foreground({0, 0, 139}, White), (TRgb{0, 0, 139}));
}

TEST(ColourSchemes, TextReadsOnWhatItIsShownOnInBothSchemes) {
    using enum TSchemeRole;
    const std::pair<TSchemeRole, TSchemeRole> pairs[] = {
        {WindowText, Window}, {Text, Base}, {Text, AlternateBase}, {ButtonText, Button},
        {HighlightedText, Highlight}, {ToolTipText, ToolTipBase}, {Link, Base}, {LinkVisited, Base},
        {PlaceholderText, Base}, {Text, Midlight},  // the line numbers at the gutter's darker end
    };
    for (const auto& [name, scheme] : {std::pair{"light", &LightScheme()}, {"dark", &DarkScheme()}}) {
        for (const auto& [text, background] : pairs) {
            EXPECT_GE(ContrastRatio((*scheme)[text], (*scheme)[background]), ReadableContrast)
                << name << " roles " << static_cast<int>(text) << " on " << static_cast<int>(background);
        }
    }
    EXPECT_LT(RelativeLuminance(DarkScheme()[Base]), 0.05);
    EXPECT_GT(RelativeLuminance(LightScheme()[Base]), 0.9);
}

TEST(ColourSchemes, SystemColoursAreTheirRolesColours) {
    const TColourScheme& dark = DarkScheme();
    EXPECT_EQ(ResolveInScheme(clWindow, dark), dark[TSchemeRole::Base]);
    EXPECT_EQ(ResolveInScheme(clWindowText, dark), dark[TSchemeRole::Text]);
    EXPECT_EQ(ResolveInScheme(clBtnFace, dark), dark[TSchemeRole::Button]);
    EXPECT_EQ(ResolveInScheme(clGrayText, dark), dark[TSchemeRole::DisabledText]);
    EXPECT_EQ(ResolveInScheme(cl3DLight, LightScheme()), LightScheme()[TSchemeRole::Midlight]);
    EXPECT_EQ(ResolveInScheme(0x00336699, dark), (TRgb{0x99, 0x66, 0x33}));
    EXPECT_EQ(ResolveInScheme(clNone, dark), std::nullopt);
    EXPECT_EQ(ResolveInScheme(SystemColor(25), dark), std::nullopt);  // an index that names nothing
    EXPECT_EQ(ResolveInScheme(SystemColor(31), dark), std::nullopt);
}

// Every attribute set of the rules Korvel ships, in both themes: its text reads on its background,
// and a colour changed for it keeps its hue. The dark theme must have changed some: the rules are
// made for a light background (where their orange is a little light, too).
TEST(ColourSchemes, EveryShippedAttributeReadsInBothThemes) {
    TRuleHighlighter highlighter;
    highlighter.LoadFromFile(KORVEL_SOURCE_DIR "/data/Syntax.hgl");
    const TRulePaths paths(highlighter.RootRange());
    std::vector<const THighlighterAttributes*> attributes;
    ForEachRange(highlighter.RootRange(), [&](const TRuleRange& range) {
        attributes.push_back(&range.DefaultAttri);
        attributes.push_back(&range.NumberAttri);
        for (size_t group = 0; group < range.SymbolGroupCount(); ++group) attributes.push_back(range.SymbolGroupAt(group).Attributes);
    });
    ASSERT_GT(attributes.size(), 20u);
    for (const auto& [name, scheme] : {std::pair{"light", &LightScheme()}, {"dark", &DarkScheme()}}) {
        int changed = 0;
        for (const THighlighterAttributes* set : attributes) {
            const std::optional<TRgb> own = ResolveInScheme(set->Foreground, *scheme);
            const TTokenColours shown = ReadableTokenColours(own, ResolveInScheme(set->Background, *scheme),
                                                             (*scheme)[TSchemeRole::Text], (*scheme)[TSchemeRole::Base]);
            const std::string what = std::string(name) + " " + paths.AttributesName(set) + " " + Hex(shown.Foreground) +
                                     " on " + Hex(shown.Background);
            EXPECT_GE(ContrastRatio(shown.Foreground, shown.Background), ReadableContrast) << what;
            if (own && shown.Foreground != *own) {
                ++changed;
                if (!IsGrey(*own)) {
                    EXPECT_LT(HueDistance(HueOf(shown.Foreground), HueOf(*own)), 4.0) << what;
                }
            }
        }
        if (std::string(name) == "dark") {
            EXPECT_GT(changed, 0);
        }
    }
}

} // namespace
} // namespace korvel::test
