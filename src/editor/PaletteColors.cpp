#include "PaletteColors.h"

namespace korvel {

namespace {

// The palette role that does on this desktop what the indexed system colour does on the one
// the colour values come from.
bool RoleOfSystemColor(uint8_t index, QPalette::ColorGroup& group, QPalette::ColorRole& role) {
    group = QPalette::Active;
    switch (index) {
    case 0: role = QPalette::Button; return true;           // scroll bar
    case 1: role = QPalette::Window; return true;           // desktop
    case 2: role = QPalette::Highlight; return true;        // active caption
    case 3: role = QPalette::Mid; return true;              // inactive caption
    case 4: role = QPalette::Window; return true;           // menu
    case 5: role = QPalette::Base; return true;             // window (behind text)
    case 6: role = QPalette::Shadow; return true;           // window frame
    case 7: role = QPalette::WindowText; return true;       // menu text
    case 8: role = QPalette::Text; return true;             // window text
    case 9: role = QPalette::HighlightedText; return true;  // caption text
    case 10: role = QPalette::Window; return true;          // active border
    case 11: role = QPalette::Window; return true;          // inactive border
    case 12: role = QPalette::Dark; return true;            // application work space
    case 13: role = QPalette::Highlight; return true;
    case 14: role = QPalette::HighlightedText; return true;
    case 15: role = QPalette::Button; return true;          // button face
    case 16: role = QPalette::Mid; return true;             // button shadow
    case 17: group = QPalette::Disabled; role = QPalette::Text; return true;  // grey text
    case 18: role = QPalette::ButtonText; return true;
    case 19: role = QPalette::WindowText; return true;      // inactive caption text
    case 20: role = QPalette::Light; return true;           // button highlight
    case 21: role = QPalette::Shadow; return true;          // 3D dark shadow
    case 22: role = QPalette::Midlight; return true;        // 3D light
    case 23: role = QPalette::ToolTipText; return true;     // info text
    case 24: role = QPalette::ToolTipBase; return true;     // info background
    case 26: role = QPalette::Link; return true;            // hot light
    case 27: role = QPalette::Highlight; return true;       // gradient of the active caption
    case 28: role = QPalette::Mid; return true;             // gradient of an inactive caption
    case 29: role = QPalette::Highlight; return true;       // menu highlight
    case 30: role = QPalette::Window; return true;          // menu bar
    default: return false;
    }
}

} // namespace

QColor ToQColor(TColor color, const QPalette& palette, const QColor& fallback) {
    if (color == clNone) return fallback;
    if (IsSystemColor(color)) {
        QPalette::ColorGroup group = QPalette::Active;
        QPalette::ColorRole role = QPalette::Base;
        if (!RoleOfSystemColor(static_cast<uint8_t>(color & 0xFF), group, role)) return fallback;
        return palette.color(group, role);
    }
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

} // namespace korvel
