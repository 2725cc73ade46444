#include "ProcessRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace korvel {

namespace {

constexpr qsizetype OutputKept = 64 * 1024;

} // namespace

TProcessRunner::TProcessRunner(QObject* parent) : QObject(parent) {
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The process never outlives Korvel, even one killed outright: the kernel ends it when the
    // thread that started it ends (the window's, which lives as long as the program), and one
    // whose parent is gone before it could ask for that ends at once.
    process_->setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
    timeLimit_ = new QTimer(this);
    timeLimit_->setSingleShot(true);

    connect(timeLimit_, &QTimer::timeout, this, [this] { Kill(true); });
    connect(process_, &QProcess::started, this, [this] {
        end_.Started = true;
        emit Started();
    });
    connect(process_, &QProcess::readyRead, this, [this] {
        end_.Output += process_->readAll();
        if (end_.Output.size() > OutputKept) end_.Output.remove(0, end_.Output.size() - OutputKept);
    });
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        end_.ExitCode = exitCode;
        if (status == QProcess::CrashExit && !end_.TimedOut && !end_.Stopped) {
            end_.Crashed = true;
            end_.Error = process_->errorString();
        }
        Report();
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that never started sends no finished signal.
        if (error != QProcess::FailedToStart) return;
        end_.Error = process_->errorString();
        Report();
    });
}

TProcessRunner::~TProcessRunner() {
    if (!Running()) return;
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(5000);
}

bool TProcessRunner::Running() const { return running_; }

void TProcessRunner::Start(const TProcessCommand& command) {
    if (running_) throw std::logic_error("a process is running");
    end_ = TProcessEnd();
    running_ = true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : command.Environment) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    process_->setProcessEnvironment(environment);
    process_->setWorkingDirectory(command.WorkingFolder);
    if (command.TimeLimit.count() > 0) timeLimit_->start(command.TimeLimit);
    process_->start(command.Program, command.Arguments, QIODevice::ReadOnly);
}

void TProcessRunner::Stop() {
    if (running_) Kill(false);
}

void TProcessRunner::Kill(bool timedOut) {
    (timedOut ? end_.TimedOut : end_.Stopped) = true;
    process_->kill();
}

void TProcessRunner::Report() {
    if (!running_) return;
    running_ = false;
    timeLimit_->stop();
    end_.Output += process_->readAll();
    emit Finished(end_);
}

} // namespace korvel
