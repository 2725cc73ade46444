// Runs builds and programs through the emulator, never on the user-interface thread: one build
// at a time (a time limit ends a tool that hangs, Stop ends it at once; what the tools left is
// read and the products written on a thread of the controller's own), and any number of
// programs in emulator windows of their own. It finds out once which emulator a plain "dosbox"
// is, by asking it for its version, before the first run that needs to know.
#pragma once

#include "BuildJob.h"
#include "RunJob.h"
#include "SerialWorker.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace korvel {

class TProcessRunner;
struct TProcessEnd;

// A build as it ended: the outcome, and what the tools printed made readable (ReadableToolOutput),
// both made away from the window.
struct TFinishedBuild {
    TBuildOutcome Outcome;
    QString Output;
};

class TBuildController : public QObject {
    Q_OBJECT

public:
    enum class TStep { Idle, Starting, Assembling, Linking };

    explicit TBuildController(QObject* parent = nullptr);
    ~TBuildController() override;

    bool Busy() const { return step_ != TStep::Idle; }
    TStep Step() const { return step_; }
    // The document being built, while Busy.
    const QString& DocumentPath() const { return documentPath_; }

    // Prepares the build's folder (errors are thrown before anything starts) and starts the
    // emulator on it. Throws std::logic_error while Busy.
    void StartBuild(const TBuildRequest& request, const std::string& emulator, std::chrono::seconds timeLimit);
    void Stop();

    // Prepares the run's folder (throws) and starts the emulator's window. The request's
    // parameters must have passed TRunJob's check.
    void StartRun(const TRunRequest& request, const std::string& emulator);

signals:
    void StepChanged(korvel::TBuildController::TStep step);
    // After the build; `error` is set when its products could not be written beside the document.
    void BuildFinished(std::shared_ptr<const korvel::TFinishedBuild> build, const QString& documentPath,
                       const QString& error);
    void RunStarted();
    void RunFailed(const QString& error);

private:
    struct TRun;

    // Calls `then` with the emulator's kind, asking the emulator first when its name does not tell.
    void WithKind(const std::string& emulator, std::function<void(TEmulatorKind)> then);
    void SetStep(TStep step);
    void BuildEnded(const TProcessEnd& end);
    void Finished(std::shared_ptr<const TFinishedBuild> build, const QString& error);
    void RunEnded(TRun* run, const TProcessEnd& end);

    TStep step_ = TStep::Idle;
    QString documentPath_;
    std::unique_ptr<TBuildJob> job_;
    TProcessRunner* buildRunner_ = nullptr;
    QTimer* progress_ = nullptr;
    std::chrono::seconds timeLimit_{0};
    std::map<std::string, TEmulatorKind> kinds_;
    std::vector<std::unique_ptr<TRun>> runs_;
    TSerialWorker finisher_; // last: its thread ends before the members its tasks use
};

} // namespace korvel
