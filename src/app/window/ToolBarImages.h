// The images of the toolbar and the program's icon: the desktop theme's icons where it has them,
// our own bundled pictures otherwise.
#pragma once

#include <QIcon>

namespace korvel {

inline constexpr int ToolBarImageCount = 15;

// Image `index` (0 to 14) of the toolbar's image list.
QIcon ToolBarImage(int index);

// The theme name of image `index` and the bundled file it falls back to.
const char* ToolBarImageThemeName(int index);
QString ToolBarImageResource(int index);

inline constexpr const char* ProgramIconName = "org.korvel.Korvel";
QIcon ProgramIcon();

} // namespace korvel
