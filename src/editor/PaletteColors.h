// The mapping of colour values onto the roles of a Qt palette, so that system colours follow the
// desktop's own scheme.
#pragma once

#include "SystemColors.h"

#include <QColor>
#include <QPalette>

namespace korvel {

// The colour a value stands for: a direct colour as it is, a system colour from the palette
// role that plays its part on this desktop. clNone (and any unknown index) gives `fallback`.
QColor ToQColor(TColor color, const QPalette& palette, const QColor& fallback = QColor());

} // namespace korvel
