// The mapping of colour values and colour schemes onto the roles of a Qt palette, so that system
// colours follow the desktop's own scheme or the theme the user chose.
#pragma once

#include "ColourSchemes.h"
#include "SystemColors.h"

#include <QColor>
#include <QPalette>

namespace korvel {

// The colour a value stands for: a direct colour as it is, a system colour from the palette
// role that plays its part on this desktop. clNone (and any unknown index) gives `fallback`.
QColor ToQColor(TColor color, const QPalette& palette, const QColor& fallback = QColor());

inline TRgb RgbOf(const QColor& colour) {
    return {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()), static_cast<uint8_t>(colour.blue())};
}
inline QColor QColorOf(TRgb colour) { return QColor(colour.Red, colour.Green, colour.Blue); }

// A palette with the scheme's colours in every group (disabled text in the disabled group), and
// the scheme a palette's active colours make.
QPalette PaletteOfScheme(const TColourScheme& scheme);
TColourScheme SchemeOfPalette(const QPalette& palette);

} // namespace korvel
