// File > Recent files: the last ten files opened, most recent first, kept in the user's config
// folder (UserChoices.h); choosing one opens it as Open does.
#pragma once

#include "UserChoices.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;

namespace korvel {

class IDocumentWindow;

class TRecentFilesMenu : public QObject {
    Q_OBJECT

public:
    // Adds the submenu to the window's File menu, in front of `before`.
    TRecentFilesMenu(IDocumentWindow& window, QAction* before);

    // Puts the file first in the list; a list that cannot be saved is told in the status bar.
    void Remember(const QString& path);
    const std::vector<std::string>& Paths() const { return files_.Paths(); }

    QMenu* RecentFiles1 = nullptr;
    QAction* NoRecentFiles1 = nullptr;     // shown, disabled, while the list is empty
    QAction* ClearRecentFiles1 = nullptr;

private:
    // Refills the submenu from the list's file, which another Korvel may have changed.
    void Rebuild();
    void ClearRecentFiles1Click();

    IDocumentWindow& window_;
    TRecentFiles files_;
    std::vector<QAction*> items_;
};

} // namespace korvel
