// Runs one program in a process of its own, off the user-interface thread: Start returns at once
// and Finished reports the end, however it came (ended, crashed, never started, ended by Stop or
// by the time limit). The window goes on painting and taking input meanwhile. A runner still
// running when it is destroyed ends its process first, and a process ends with Korvel whichever
// way Korvel ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class QProcess;
class QTimer;

namespace korvel {

struct TProcessCommand {
    QString Program;
    QStringList Arguments;
    QString WorkingFolder;
    std::vector<std::pair<std::string, std::string>> Environment; // set on top of ours
    std::chrono::milliseconds TimeLimit{0};                       // 0: none
};

struct TProcessEnd {
    bool Started = false;
    bool Crashed = false;
    bool TimedOut = false;
    bool Stopped = false;
    int ExitCode = 0;
    QByteArray Output; // standard output and error together, the last 64 KB
    QString Error;     // why it did not start or crashed
};

class TProcessRunner : public QObject {
    Q_OBJECT

public:
    explicit TProcessRunner(QObject* parent = nullptr);
    ~TProcessRunner() override;

    // Throws std::logic_error while a process runs.
    void Start(const TProcessCommand& command);
    // Ends the running process; Finished follows with Stopped set. Nothing when none runs.
    void Stop();
    bool Running() const;

signals:
    void Started();
    void Finished(const korvel::TProcessEnd& end);

private:
    void Kill(bool timedOut);
    void Report();

    QProcess* process_ = nullptr;
    QTimer* timeLimit_ = nullptr;
    TProcessEnd end_;
    bool running_ = false;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::TProcessEnd)
