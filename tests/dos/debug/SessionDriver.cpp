#include "SessionDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvel::test {

namespace {

constexpr auto StopTimeout = std::chrono::seconds(20);

void CopyInto(const std::string& from, const std::string& folder, const std::string& name) {
    std::filesystem::copy_file(from + "/" + name, folder + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

std::string WithoutExtension(const std::string& path) { return path.substr(0, path.rfind('.')); }

} // namespace

std::string SessionDriver::FixtureFolder(const TemporaryFolder& folder, const std::string& name, bool withListing) {
    const std::string sources = std::string(KORVEL_SOURCE_DIR) + "/tests/toolchain/standin/debug";
    const std::string prepared = KORVEL_DEBUG_FIXTURES;
    const std::string path = folder.Path().string();
    CopyInto(sources, path, name + ".ASM");
    CopyInto(sources, path, "DEBUGLIB.INC");
    CopyInto(prepared, path, name + (name == "DEBUGCOM" ? ".COM" : ".EXE"));
    if (withListing) {
        CopyInto(prepared, path, name + ".LST");
        CopyInto(prepared, path, name + ".MAP");
    }
    return path;
}

SessionDriver::~SessionDriver() { session_.reset(); }

void SessionDriver::Load(const std::string& document, const std::string& program, std::string parameters, bool keys) {
    session_ = std::make_unique<TDebugSession>(*this, *this);
    TDebugLaunch launch;
    launch.Program.ProgramPath = program;
    launch.Program.Parameters = std::move(parameters);
    launch.Program.Devices = {keys, false, false};
    launch.Program.Limits = {std::chrono::seconds(20), 0};
    if (!keys) session_->Keyboard().EndInput();
    launch.DocumentPath = document;
    launch.ListingPath = WithoutExtension(document) + ".LST";
    launch.MapPath = WithoutExtension(document) + ".MAP";
    session_->Load(launch);
}

TDebugSnapshot SessionDriver::Do(bool (TDebugSession::*command)()) {
    const uint64_t stops = session_->Snapshot().Stops;
    EXPECT_TRUE((session_.get()->*command)()) << "the session did not take the command";
    return WaitForStop(stops);
}

TDebugSnapshot SessionDriver::RunTo(const TBreakpointLine& line) {
    const uint64_t stops = session_->Snapshot().Stops;
    EXPECT_TRUE(session_->RunTo(line));
    return WaitForStop(stops);
}

TDebugSnapshot SessionDriver::WaitForStop(uint64_t stops) {
    std::unique_lock lock(mutex_);
    const bool stopped = changed_.wait_for(lock, StopTimeout, [&] {
        const TDebugSnapshot snapshot = session_->Snapshot();
        return snapshot.State != TSessionState::Running && snapshot.Stops > stops;
    });
    EXPECT_TRUE(stopped) << "the program did not stop";
    return session_->Snapshot();
}

bool SessionDriver::WaitForKeyWanted() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, StopTimeout, [&] { return keyWanted_; });
}

void SessionDriver::Stopped() {
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void SessionDriver::WaitingForKey() {
    const std::lock_guard lock(mutex_);
    keyWanted_ = true;
    changed_.notify_all();
}

} // namespace korvel::test
