#include "RecentFilesMenu.h"

#include "EventGuard.h"
#include "FileErrors.h"
#include "DocumentWindow.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace korvel {

TRecentFilesMenu::TRecentFilesMenu(IDocumentWindow& window, QAction* before)
    : QObject(&window.Window()), window_(window), files_(RecentFilesStorePath()) {
    RecentFiles1 = new QMenu(&window.Window());
    RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
    window.FileMenu().insertMenu(before, RecentFiles1);
    NoRecentFiles1 = RecentFiles1->addAction(QString());
    NoRecentFiles1->setObjectName(QStringLiteral("NoRecentFiles1"));
    NoRecentFiles1->setEnabled(false);
    RecentFiles1->addSeparator();
    ClearRecentFiles1 = RecentFiles1->addAction(QString());
    ClearRecentFiles1->setObjectName(QStringLiteral("ClearRecentFiles1"));
    connect(ClearRecentFiles1, &QAction::triggered, this,
            Guarded(window.Dialogs(), &window.Window(), [this] { ClearRecentFiles1Click(); }));
    connect(RecentFiles1, &QMenu::aboutToShow, this, [this] {
        files_.Reload();
        Rebuild();
    });
    Rebuild();
}

void TRecentFilesMenu::Remember(const QString& path) {
    try {
        files_.Add(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
    } catch (const std::exception& error) {
        window_.ShowNotice(window_.Texts().LookupString("RECENT_NOT_SAVED_STR").arg(QString::fromUtf8(error.what())));
    }
    Rebuild();
}

void TRecentFilesMenu::ClearRecentFiles1Click() {
    try {
        files_.Clear();
    } catch (...) {
        Rebuild();
        throw;
    }
    Rebuild();
}

void TRecentFilesMenu::Rebuild() {
    // Later, not now: the item chosen may be the one whose signal is running.
    for (QAction* item : items_) {
        RecentFiles1->removeAction(item);
        item->deleteLater();
    }
    items_.clear();
    const std::vector<std::string>& paths = files_.Paths();
    for (size_t i = 0; i < paths.size(); ++i) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(paths[i]));
        // Numbered 1 to 9, then 0, each number the item's key.
        QString caption = QStringLiteral("&%1 ").arg((i + 1) % 10) + QString(path).replace(QLatin1Char('&'), QLatin1String("&&"));
        auto* item = new QAction(caption, RecentFiles1);
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        connect(item, &QAction::triggered, this, Guarded(window_.Dialogs(), &window_.Window(), [this, path] { window_.OpenFile(path); }));
        RecentFiles1->insertAction(NoRecentFiles1, item);
        items_.push_back(item);
    }
    NoRecentFiles1->setVisible(paths.empty());
    ClearRecentFiles1->setEnabled(!paths.empty());
}

} // namespace korvel
