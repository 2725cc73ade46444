#include "ConsoleRun.h"

#include <exception>

namespace korvel {

namespace {

// How long the machine's thread sleeps at most while the program waits for a key; a key or Stop
// wakes it sooner.
constexpr std::chrono::milliseconds KeyWait(250);

} // namespace

TConsoleRun::TConsoleRun(TProgramLaunch launch, QObject* parent)
    : QObject(parent),
      launch_(std::move(launch)),
      console_(std::make_unique<TQueuedConsole>()),
      machine_(std::make_unique<TDosMachine>(*console_)) {
    thread_ = std::thread([this] { Work(); });
}

TConsoleRun::~TConsoleRun() {
    if (thread_.joinable()) {
        machine_->RequestStop();
        thread_.join();
    }
}

void TConsoleRun::Stop() { machine_->RequestStop(); }

void TConsoleRun::Work() {
    // The outcome is written before Finished is posted, and read after it is received.
    try {
        machine_->Load(launch_);
        RunToEnd();
        ending_ = machine_->Ending();
    } catch (const TLoadError& error) {
        loadError_ = error;
    } catch (const std::exception& error) {
        failure_ = error.what();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            thread_.join();
            finished_ = true;
            emit Finished();
        },
        Qt::QueuedConnection);
}

void TConsoleRun::RunToEnd() {
    bool waiting = false;
    for (;;) {
        const TRunState state = machine_->Run();
        if (state == TRunState::Ended) return;
        const bool nowWaiting = state == TRunState::WaitingForInput;
        if (nowWaiting != waiting) {
            waiting = nowWaiting;
            QMetaObject::invokeMethod(this, [this, nowWaiting] { emit WaitingChanged(nowWaiting); }, Qt::QueuedConnection);
        }
        if (nowWaiting) machine_->WaitForInput(KeyWait);
    }
}

} // namespace korvel
