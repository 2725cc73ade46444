#include "MenuShortcutGate.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace korvel {

void GateMenuShortcuts(QMenu& menu) {
    // A disabled action group disables its actions and remembers what each was set to.
    auto* group = new QActionGroup(&menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* item : menu.actions()) {
        group->addAction(item);
        if (QMenu* submenu = item->menu()) GateMenuShortcuts(*submenu);
    }
    group->setEnabled(menu.menuAction()->isEnabled());
    QObject::connect(menu.menuAction(), &QAction::enabledChanged, group, &QActionGroup::setEnabled);
}

void GateMenuShortcuts(QMenuBar& menuBar) {
    for (QAction* item : menuBar.actions()) {
        if (QMenu* menu = item->menu()) GateMenuShortcuts(*menu);
    }
}

} // namespace korvel
