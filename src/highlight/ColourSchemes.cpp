#include "ColourSchemes.h"

namespace korvel {

namespace {

// Every pair of text and what it is shown on reads at 4.5:1 or more in both schemes (a test
// measures them), disabled text only in the light one, as desktops do.
TColourScheme MakeScheme(std::initializer_list<std::pair<TSchemeRole, TRgb>> colours) {
    TColourScheme scheme;
    for (const auto& [role, colour] : colours) scheme[role] = colour;
    return scheme;
}

using enum TSchemeRole;

} // namespace

const TColourScheme& LightScheme() {
    static const TColourScheme scheme = MakeScheme({
        {Window, {239, 239, 239}}, {WindowText, {0, 0, 0}},
        {Base, {255, 255, 255}}, {AlternateBase, {246, 246, 246}}, {Text, {0, 0, 0}},
        {Button, {239, 239, 239}}, {ButtonText, {0, 0, 0}}, {BrightText, {255, 255, 255}},
        {Highlight, {0, 99, 177}}, {HighlightedText, {255, 255, 255}},
        {Light, {255, 255, 255}}, {Midlight, {227, 227, 227}}, {Mid, {160, 160, 160}},
        {Dark, {120, 120, 120}}, {Shadow, {70, 70, 70}},
        {ToolTipBase, {255, 255, 220}}, {ToolTipText, {0, 0, 0}},
        {Link, {0, 70, 200}}, {LinkVisited, {102, 40, 160}},
        {PlaceholderText, {108, 108, 108}}, {DisabledText, {120, 120, 120}},
    });
    return scheme;
}

const TColourScheme& DarkScheme() {
    static const TColourScheme scheme = MakeScheme({
        {Window, {45, 45, 48}}, {WindowText, {228, 228, 228}},
        {Base, {30, 30, 30}}, {AlternateBase, {38, 38, 40}}, {Text, {228, 228, 228}},
        {Button, {55, 55, 58}}, {ButtonText, {228, 228, 228}}, {BrightText, {255, 255, 255}},
        {Highlight, {38, 79, 120}}, {HighlightedText, {255, 255, 255}},
        {Light, {88, 88, 92}}, {Midlight, {64, 64, 68}}, {Mid, {36, 36, 38}},
        {Dark, {22, 22, 24}}, {Shadow, {0, 0, 0}},
        {ToolTipBase, {55, 55, 58}}, {ToolTipText, {228, 228, 228}},
        {Link, {110, 170, 255}}, {LinkVisited, {190, 150, 255}},
        {PlaceholderText, {150, 150, 150}}, {DisabledText, {125, 125, 125}},
    });
    return scheme;
}

std::optional<TSchemeRole> RoleOfSystemColour(uint8_t index) {
    switch (index) {
    case 0: return Button;             // scroll bar
    case 1: return Window;             // desktop
    case 2: return Highlight;          // active caption
    case 3: return Mid;                // inactive caption
    case 4: return Window;             // menu
    case 5: return Base;               // window (behind text)
    case 6: return Shadow;             // window frame
    case 7: return WindowText;         // menu text
    case 8: return Text;               // window text
    case 9: return HighlightedText;    // caption text
    case 10: return Window;            // active border
    case 11: return Window;            // inactive border
    case 12: return Dark;              // application work space
    case 13: return Highlight;
    case 14: return HighlightedText;
    case 15: return Button;            // button face
    case 16: return Mid;               // button shadow
    case 17: return DisabledText;      // grey text
    case 18: return ButtonText;
    case 19: return WindowText;        // inactive caption text
    case 20: return Light;             // button highlight
    case 21: return Shadow;            // 3D dark shadow
    case 22: return Midlight;          // 3D light
    case 23: return ToolTipText;       // info text
    case 24: return ToolTipBase;       // info background
    case 26: return Link;              // hot light
    case 27: return Highlight;         // gradient of the active caption
    case 28: return Mid;               // gradient of an inactive caption
    case 29: return Highlight;         // menu highlight
    case 30: return Window;            // menu bar
    default: return std::nullopt;
    }
}

std::optional<TRgb> ResolveInScheme(TColor colour, const TColourScheme& scheme) {
    if (colour == clNone) return std::nullopt;
    if (!IsSystemColor(colour)) return TRgb{RedOf(colour), GreenOf(colour), BlueOf(colour)};
    const std::optional<TSchemeRole> role = RoleOfSystemColour(static_cast<uint8_t>(colour & 0xFF));
    if (!role) return std::nullopt;
    return scheme[*role];
}

} // namespace korvel
