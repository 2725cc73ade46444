#include "QueuedConsole.h"

namespace korvel {

void TQueuedConsole::WriteStream(TStandardStream, std::string_view) {
    // Every handle leads to the console here; the screen shows what the program wrote.
}

void TQueuedConsole::Beep() {
    if (beepPosted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            beepPosted_ = false;
            emit BeepRequested();
        },
        Qt::QueuedConnection);
}

void TQueuedConsole::ScreenChanged() {
    if (screenPosted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a screen published while it is handled posts again.
            screenPosted_ = false;
            emit ScreenPublished();
        },
        Qt::QueuedConnection);
}

} // namespace korvel
