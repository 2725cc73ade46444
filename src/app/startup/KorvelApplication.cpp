#include "KorvelApplication.h"

#include "EventGuard.h"
#include "ToolBarImages.h"

namespace korvel {

TKorvelApplication::TKorvelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No application display name: Qt would append it to the title of every window ("Run — Korvel").
    setApplicationName(QStringLiteral("korvel"));
    setDesktopFileName(QLatin1String(ProgramIconName));
    setWindowIcon(ProgramIcon());
}

bool TKorvelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (dialogs_) ShowCurrentException(*dialogs_, activeWindow());
        return false;
    }
}

} // namespace korvel
