// Files that come from outside the window: named on the command line, dropped from a file
// manager, chosen among the recent files; and the parts that serve them and document encodings.
#include "MainForm.h"

#include "EncodingCommands.h"
#include "EventGuard.h"
#include "FileDrop.h"
#include "LanguageCommands.h"
#include "NoticePanel.h"
#include "RecentFilesMenu.h"
#include "StatusBar.h"

#include <QTabWidget>

namespace korvel {

void TmainForm::CreateDesktopParts() {
    RecentFilesMenu = new TRecentFilesMenu(*this, Save1);
    EncodingCommands = new TEncodingCommands(*this, N1);
    LanguageCommands = new TLanguageCommands(*this);

    NoticePanel = new TNoticePanel(*StatusBar);
    NoticePanel->setObjectName(QStringLiteral("NoticePanel"));
    // Beside "Ready", taking the room the other panels leave.
    StatusBar->insertPermanentWidget(1, NoticePanel, 1);
    // A notice speaks of the document it came from.
    connect(PageControl, &QTabWidget::currentChanged, NoticePanel, &QWidget::hide);

    new TFileDropTarget(*this, [this](const QStringList& files) { OpenFiles(files); });
}

void TmainForm::ShowNotice(const QString& text) { NoticePanel->Show(text); }

void TmainForm::OpenFile(const QString& path) {
    ShowPage(AddPage(path, false));
    RecentFilesMenu->Remember(path);
}

void TmainForm::OpenFiles(const QStringList& paths) {
    for (const QString& path : paths) RunGuarded(dialogs_, this, [&] { OpenFile(path); });
}

} // namespace korvel
