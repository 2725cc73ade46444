// One program run in Korvel's DOS machine on a thread of its own, for the console panel: the
// thread loads the program, runs it to its end and waits for keys whenever it asks for one, so
// the window never waits for the program. Keys typed into Machine().Keyboard() reach it, its
// screen is published for the window (Console() says when), and Stop ends it within a few
// milliseconds, whatever it is doing.
//
// Threads and lifetime. Made, used and destroyed on the user-interface thread; only the machine's
// members marked "any thread" may be used from there while it runs. Destroying the run stops the
// program and waits for its thread, so no thread outlives its run. The outcome (LoadError,
// Failure, Ending) is read once Finished has come.
#pragma once

#include "DosMachine.h"
#include "MachineText.h"
#include "QueuedConsole.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace korvel {

class TConsoleRun final : public QObject {
    Q_OBJECT

public:
    // Starts the program at once.
    explicit TConsoleRun(TProgramLaunch launch, QObject* parent = nullptr);
    ~TConsoleRun() override;
    TConsoleRun(const TConsoleRun&) = delete;
    TConsoleRun& operator=(const TConsoleRun&) = delete;

    TDosMachine& Machine() const { return *machine_; }
    TQueuedConsole& Console() const { return *console_; }
    const TProgramLaunch& Launch() const { return launch_; }

    void Stop();
    bool IsFinished() const { return finished_; }
    // Why the program could not be loaded; or a fault of the machine itself (its message); or,
    // when neither, how the program ended.
    const std::optional<TLoadError>& LoadError() const { return loadError_; }
    const std::optional<std::string>& Failure() const { return failure_; }
    const TEnding& Ending() const { return ending_; }

signals:
    // The program waits for a key (true), or runs again (false).
    void WaitingChanged(bool waiting);
    // The thread has ended; the outcome is there.
    void Finished();

private:
    // The machine's thread.
    void Work();
    void RunToEnd();

    TProgramLaunch launch_;
    std::unique_ptr<TQueuedConsole> console_; // outlives the machine
    std::unique_ptr<TDosMachine> machine_;
    std::optional<TLoadError> loadError_;
    std::optional<std::string> failure_;
    TEnding ending_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace korvel
