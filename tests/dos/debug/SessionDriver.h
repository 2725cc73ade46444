// A debugging session driven as the window drives it, for the tests: the debug fixtures (or a
// test program) copied into a folder of their own, commands given, and each stop waited for.
#pragma once

#include "DebugSession.h"
#include "TemporaryFolder.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace korvel::test {

class SessionDriver final : public TDosConsole, public TDebugListener {
public:
    // The fixture NAME ("DEBUGEXE") with its sources, program, listing and map; `withListing`
    // false leaves the listing and map out.
    static std::string FixtureFolder(const TemporaryFolder& folder, const std::string& name, bool withListing = true);

    SessionDriver() = default;
    ~SessionDriver() override;

    // Loads `program` with the listing and map beside it named after `document`.
    void Load(const std::string& document, const std::string& program, std::string parameters = "",
              bool keys = false);
    TDebugSession& Session() { return *session_; }

    // Gives a command (which must be taken) and waits for the stop it leads to.
    TDebugSnapshot Do(bool (TDebugSession::*command)());
    TDebugSnapshot RunTo(const TBreakpointLine& line);
    // Waits for the next stop after `stops` stops.
    TDebugSnapshot WaitForStop(uint64_t stops);
    // Waits until the program waits for a key.
    bool WaitForKeyWanted();

    std::string Output;

private:
    void WriteStream(TStandardStream, std::string_view bytes) override { Output += bytes; }
    void Stopped() override;
    void WaitingForKey() override;

    std::unique_ptr<TDebugSession> session_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool keyWanted_ = false;
};

} // namespace korvel::test
