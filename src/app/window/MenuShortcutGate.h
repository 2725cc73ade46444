// Makes a menu item's shortcut act only while the item and every menu above it are enabled.
// Qt leaves an item's shortcut working when its menu is disabled; here the items of a disabled
// menu become disabled with it (each keeping its own state for when the menu is enabled again),
// and a disabled item's key goes on to the focused widget.
#pragma once

class QMenu;
class QMenuBar;

namespace korvel {

// Gates every menu of the bar and their submenus. Items added later are not gated.
void GateMenuShortcuts(QMenuBar& menuBar);
void GateMenuShortcuts(QMenu& menu);

} // namespace korvel
