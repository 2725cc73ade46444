// The colours of the window's parts in the two themes Korvel brings, light and dark, by the roles
// a desktop's palette gives them; and the role that plays the part of each system colour a rules
// file may name, so that "window text" in a rule is the theme's text colour in either theme.
#pragma once

#include "HighlighterAttributes.h"
#include "SystemColors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvel {

enum class TSchemeRole {
    Window, WindowText,        // the window and panels, and their text
    Base, AlternateBase, Text, // behind and in text fields, lists and the editor
    Button, ButtonText,
    BrightText,                // text that must stand out on dark parts
    Highlight, HighlightedText,
    Light, Midlight, Mid, Dark, Shadow,  // bevels and lines, lightest to darkest in a light theme
    ToolTipBase, ToolTipText,
    Link, LinkVisited,
    PlaceholderText,
    DisabledText,              // text of what cannot be used now
};
inline constexpr size_t SchemeRoleCount = static_cast<size_t>(TSchemeRole::DisabledText) + 1;

struct TColourScheme {
    std::array<TRgb, SchemeRoleCount> Colours{};

    TRgb operator[](TSchemeRole role) const { return Colours[static_cast<size_t>(role)]; }
    TRgb& operator[](TSchemeRole role) { return Colours[static_cast<size_t>(role)]; }
    bool operator==(const TColourScheme&) const = default;
};

const TColourScheme& LightScheme();
const TColourScheme& DarkScheme();

// The role of the system colour with this index (scroll bar, desktop, captions, menu, window, ...);
// none for an index that names no colour.
std::optional<TSchemeRole> RoleOfSystemColour(uint8_t index);

// A colour value in a scheme: a direct colour as it is, a system colour (named by its low byte) by
// its role's colour. None for clNone and for an index that names no colour.
std::optional<TRgb> ResolveInScheme(TColor colour, const TColourScheme& scheme);

} // namespace korvel
