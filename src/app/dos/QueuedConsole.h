// The DOS machine's console for a window: what the machine tells its console on the machine's
// thread (a screen published, a beep) arrives as signals on the thread this object lives in, the
// user-interface thread. A burst of screens becomes one signal: a slow window is never flooded,
// and the receiver reads the latest screen (TDosMachine::PublishedScreen) when it comes.
//
// The program's standard handles are all the console here, so nothing comes as a stream. The
// object must outlive the machine that reports to it (TDosMachine's rule for its console).
#pragma once

#include "DosMachine.h"

#include <QObject>

#include <atomic>

namespace korvel {

class TQueuedConsole final : public QObject, public TDosConsole {
    Q_OBJECT

public:
    explicit TQueuedConsole(QObject* parent = nullptr) : QObject(parent) {}

    // --- The machine's thread ----------------------------------------------------------------
    void WriteStream(TStandardStream stream, std::string_view bytes) override;
    void Beep() override;
    void ScreenChanged() override;

signals:
    // At most one waits in the event queue at a time.
    void ScreenPublished();
    void BeepRequested();

private:
    std::atomic<bool> screenPosted_{false};
    std::atomic<bool> beepPosted_{false};
};

} // namespace korvel
