#include "BuildController.h"

#include "FileIO.h"
#include "PrivateFolder.h"
#include "ProcessRunner.h"
#include "ToolText.h"

#include <QTimer>

#include <stdexcept>

namespace korvel {

namespace {

constexpr std::chrono::milliseconds ProgressInterval(100);
constexpr std::chrono::seconds VersionTimeLimit(10);

TProcessCommand EmulatorCommand(const std::string& emulator, TEmulatorKind kind, const TEmulatorSession& session,
                                const std::string& folder) {
    TProcessCommand command;
    command.Program = QString::fromStdString(emulator);
    for (const std::string& argument : EmulatorArguments(kind, session)) command.Arguments << QString::fromStdString(argument);
    command.WorkingFolder = QString::fromStdString(folder);
    command.Environment = EmulatorEnvironment(session);
    return command;
}

} // namespace

struct TBuildController::TRun {
    std::unique_ptr<TRunJob> Job;
    TProcessRunner* Runner = nullptr;
};

TBuildController::TBuildController(QObject* parent) : QObject(parent) {
    // What Korvels that were killed left of their builds and runs goes at the start.
    RemoveAbandonedPrivateFolders();
    qRegisterMetaType<korvel::TProcessEnd>();
    buildRunner_ = new TProcessRunner(this);
    connect(buildRunner_, &TProcessRunner::Started, this, [this] { SetStep(TStep::Assembling); });
    connect(buildRunner_, &TProcessRunner::Finished, this, [this](const TProcessEnd& end) { BuildEnded(end); });
    // The assembler's exit code is written when it ends, so its file tells that linking began.
    progress_ = new QTimer(this);
    progress_->setInterval(ProgressInterval);
    connect(progress_, &QTimer::timeout, this, [this] {
        if (job_ && step_ == TStep::Assembling && FileExists(job_->Folder() + "/" + std::string(dos::AssemblerExitCode)))
            SetStep(TStep::Linking);
    });
}

TBuildController::~TBuildController() {
    // The processes end before the folders they work in go.
    delete buildRunner_;
    for (const std::unique_ptr<TRun>& run : runs_) delete run->Runner;
}

void TBuildController::SetStep(TStep step) {
    if (step_ == step) return;
    step_ = step;
    emit StepChanged(step);
}

void TBuildController::StartBuild(const TBuildRequest& request, const std::string& emulator,
                                  std::chrono::seconds timeLimit) {
    if (Busy()) throw std::logic_error("a build is running");
    auto job = std::make_unique<TBuildJob>(request);
    job->Prepare();
    job_ = std::move(job);
    documentPath_ = QString::fromStdString(request.DocumentPath);
    timeLimit_ = timeLimit;
    SetStep(TStep::Starting);
    progress_->start();
    WithKind(emulator, [this, emulator, job = job_.get()](TEmulatorKind kind) {
        if (job_.get() != job || buildRunner_->Running()) return; // stopped while the emulator was asked
        TProcessCommand command = EmulatorCommand(emulator, kind, job_->Session(), job_->Folder());
        command.TimeLimit = timeLimit_;
        buildRunner_->Start(command);
    });
}

void TBuildController::Stop() {
    if (!Busy()) return;
    if (buildRunner_->Running()) {
        buildRunner_->Stop();
        return;
    }
    TProcessEnd end; // still asking the emulator for its version: nothing ran
    end.Stopped = true;
    BuildEnded(end);
}

void TBuildController::BuildEnded(const TProcessEnd& end) {
    if (!job_) return;
    progress_->stop();
    TEmulatorEnd emulatorEnd;
    emulatorEnd.TimedOut = end.TimedOut;
    emulatorEnd.Stopped = end.Stopped;
    emulatorEnd.Failed = !end.TimedOut && !end.Stopped && (!end.Started || end.Crashed);
    emulatorEnd.EmulatorOutput = end.Output.toStdString();
    if (!end.Error.isEmpty()) emulatorEnd.EmulatorOutput += end.Error.toStdString() + "\n";

    // Reading what the tools printed (tens of thousands of lines, maybe) and writing the products
    // is done away from the window; the build stays busy until the outcome is back.
    std::shared_ptr<TBuildJob> job = std::move(job_);
    finisher_.Post([this, job = std::move(job), emulatorEnd]() mutable {
        auto build = std::make_shared<TFinishedBuild>();
        QString error;
        try {
            build->Outcome = job->Finish(emulatorEnd);
            build->Output = QString::fromStdU32String(ReadableToolOutput(build->Outcome.RawOutput));
        } catch (const std::exception& exception) {
            error = QString::fromStdString(exception.what());
        }
        job.reset(); // its private folder goes here too
        QMetaObject::invokeMethod(
            this, [this, build = std::move(build), error]() mutable { Finished(std::move(build), error); },
            Qt::QueuedConnection);
    });
}

void TBuildController::Finished(std::shared_ptr<const TFinishedBuild> build, const QString& error) {
    const QString documentPath = documentPath_;
    documentPath_.clear();
    SetStep(TStep::Idle);
    emit BuildFinished(std::move(build), documentPath, error);
}

void TBuildController::StartRun(const TRunRequest& request, const std::string& emulator) {
    auto run = std::make_unique<TRun>();
    run->Job = std::make_unique<TRunJob>(request);
    run->Job->Prepare();
    run->Runner = new TProcessRunner(this);
    TRun* raw = run.get();
    connect(raw->Runner, &TProcessRunner::Started, this, [this] { emit RunStarted(); });
    connect(raw->Runner, &TProcessRunner::Finished, this, [this, raw](const TProcessEnd& end) { RunEnded(raw, end); });
    runs_.push_back(std::move(run));
    WithKind(emulator, [this, raw, emulator](TEmulatorKind kind) {
        raw->Runner->Start(EmulatorCommand(emulator, kind, raw->Job->Session(), raw->Job->Folder()));
    });
}

void TBuildController::RunEnded(TRun* run, const TProcessEnd& end) {
    if (!end.Started) emit RunFailed(end.Error);
    for (auto it = runs_.begin(); it != runs_.end(); ++it) {
        if (it->get() != run) continue;
        run->Runner->deleteLater(); // it is still sending this signal
        runs_.erase(it);
        break;
    }
}

void TBuildController::WithKind(const std::string& emulator, std::function<void(TEmulatorKind)> then) {
    if (const std::optional<TEmulatorKind> named = EmulatorKindFromName(emulator)) return then(*named);
    if (const auto known = kinds_.find(emulator); known != kinds_.end()) return then(known->second);

    auto* probe = new TProcessRunner(this);
    connect(probe, &TProcessRunner::Finished, this, [this, probe, emulator, then](const TProcessEnd& end) {
        probe->deleteLater();
        const TEmulatorKind kind = EmulatorKindFromVersion(end.Output.toStdString());
        kinds_[emulator] = kind;
        then(kind);
    });
    TProcessCommand command;
    command.Program = QString::fromStdString(emulator);
    for (const std::string& argument : VersionArguments()) command.Arguments << QString::fromStdString(argument);
    // Should it open a window after all, there is none to see.
    command.Environment = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    command.TimeLimit = VersionTimeLimit;
    probe->Start(command);
}

} // namespace korvel
