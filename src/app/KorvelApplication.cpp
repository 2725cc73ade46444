/*
 * Sets the application's names and icon, and turns any exception thrown out of an event handler
 * into a dialog instead of ending the program.
 */
#include "KorvelApplication.h"

#include "EventGuard.h"
#include "ToolBarImages.h"

namespace korvel {

TKorvelApplication::TKorvelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("korvel"));
    setApplicationDisplayName(QStringLiteral("Korvel"));
    setDesktopFileName(QLatin1String(ProgramIconName));
    setWindowIcon(ProgramIcon());
}

bool TKorvelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // With no dialogs set, the exception is dropped; false reports the event as unhandled.
        if (dialogs_) ShowCurrentException(*dialogs_, activeWindow());
        return false;
    }
}

} // namespace korvel
