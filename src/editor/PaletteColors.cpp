#include "PaletteColors.h"

namespace korvel {

namespace {

struct TPaletteRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

TPaletteRole PaletteRoleOf(TSchemeRole role) {
    switch (role) {
    case TSchemeRole::Window: return {QPalette::Active, QPalette::Window};
    case TSchemeRole::WindowText: return {QPalette::Active, QPalette::WindowText};
    case TSchemeRole::Base: return {QPalette::Active, QPalette::Base};
    case TSchemeRole::AlternateBase: return {QPalette::Active, QPalette::AlternateBase};
    case TSchemeRole::Text: return {QPalette::Active, QPalette::Text};
    case TSchemeRole::Button: return {QPalette::Active, QPalette::Button};
    case TSchemeRole::ButtonText: return {QPalette::Active, QPalette::ButtonText};
    case TSchemeRole::BrightText: return {QPalette::Active, QPalette::BrightText};
    case TSchemeRole::Highlight: return {QPalette::Active, QPalette::Highlight};
    case TSchemeRole::HighlightedText: return {QPalette::Active, QPalette::HighlightedText};
    case TSchemeRole::Light: return {QPalette::Active, QPalette::Light};
    case TSchemeRole::Midlight: return {QPalette::Active, QPalette::Midlight};
    case TSchemeRole::Mid: return {QPalette::Active, QPalette::Mid};
    case TSchemeRole::Dark: return {QPalette::Active, QPalette::Dark};
    case TSchemeRole::Shadow: return {QPalette::Active, QPalette::Shadow};
    case TSchemeRole::ToolTipBase: return {QPalette::Active, QPalette::ToolTipBase};
    case TSchemeRole::ToolTipText: return {QPalette::Active, QPalette::ToolTipText};
    case TSchemeRole::Link: return {QPalette::Active, QPalette::Link};
    case TSchemeRole::LinkVisited: return {QPalette::Active, QPalette::LinkVisited};
    case TSchemeRole::PlaceholderText: return {QPalette::Active, QPalette::PlaceholderText};
    case TSchemeRole::DisabledText: return {QPalette::Disabled, QPalette::Text};
    }
    return {QPalette::Active, QPalette::Base};
}

} // namespace

QColor ToQColor(TColor color, const QPalette& palette, const QColor& fallback) {
    if (color == clNone) return fallback;
    if (IsSystemColor(color)) {
        const std::optional<TSchemeRole> role = RoleOfSystemColour(static_cast<uint8_t>(color & 0xFF));
        if (!role) return fallback;
        const TPaletteRole paletteRole = PaletteRoleOf(*role);
        return palette.color(paletteRole.Group, paletteRole.Role);
    }
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QPalette PaletteOfScheme(const TColourScheme& scheme) {
    QPalette palette;
    for (size_t index = 0; index < SchemeRoleCount; ++index) {
        const auto role = static_cast<TSchemeRole>(index);
        const TPaletteRole paletteRole = PaletteRoleOf(role);
        if (paletteRole.Group == QPalette::Disabled) continue;
        palette.setColor(paletteRole.Role, QColorOf(scheme[role]));  // every group
    }
    const QColor disabled = QColorOf(scheme[TSchemeRole::DisabledText]);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

TColourScheme SchemeOfPalette(const QPalette& palette) {
    TColourScheme scheme;
    for (size_t index = 0; index < SchemeRoleCount; ++index) {
        const auto role = static_cast<TSchemeRole>(index);
        const TPaletteRole paletteRole = PaletteRoleOf(role);
        scheme[role] = RgbOf(palette.color(paletteRole.Group, paletteRole.Role));
    }
    return scheme;
}

} // namespace korvel
