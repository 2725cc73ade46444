// A thread of its own, at a lower priority, that runs tasks one after the other, in the order they
// were given, so that slow work (writing a recovery copy of a large document) never holds up the
// caller, and a later task (removing the copy) never overtakes an earlier one.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korvel {

class TSerialWorker {
public:
    TSerialWorker();
    // Runs what is queued, then ends the thread.
    ~TSerialWorker();
    TSerialWorker(const TSerialWorker&) = delete;
    TSerialWorker& operator=(const TSerialWorker&) = delete;

    // Queues a task. Tasks report their own errors; one that throws is ended there.
    void Post(std::function<void()> task);
    // Blocks until every task queued so far has run.
    void WaitIdle();

private:
    static constexpr int BackgroundNice = 10;

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last, so that it starts after the members it uses
};

} // namespace korvel
