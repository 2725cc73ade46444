// A debugging session: a program in the DOS machine, run under the debugger's control on a
// thread of the session's own, with the lines of its listing and the variables of its map.
//
// Threads. The window's thread (the "caller") loads, sets breakpoints and gives commands; the
// session's thread runs the machine. A command is taken only while the session is paused and
// returns at once; when the program stops again (or ends), the session's thread calls the
// listener's Stopped, and the caller then reads Snapshot. The machine's memory and registers can
// be read and changed by the caller only while the session is paused: those calls answer
// nothing (or false) while it runs. Pause, Stop, SetBreakpoints, Keyboard and PublishedScreen
// may be called at any time; breakpoints set while the program runs take effect within a few
// milliseconds.
//
// Errors. Load throws TLoadError for a program that cannot be loaded. A listing or map that is
// missing, unreadable or does not describe the program is no error: the session then steps by
// instruction, and ListingProblem says why. The program's own faults end it, as in the machine.
//
// Ownership. The console and the listener are the caller's and must outlive the session. The
// destructor stops the program and waits for the session's thread to end.
#pragma once

#include "DebugInfo.h"
#include "DebugSnapshot.h"
#include "Disassembler.h"
#include "DosMachine.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvel {

class TStepControl;
enum class TStepCommand;

struct TDebugLaunch {
    TProgramLaunch Program;
    std::string DocumentPath;  // the source the listing lists first
    std::string ListingPath;   // empty, or missing: no lines
    std::string MapPath;       // empty, or missing: segments placed by the listing alone
};

// A line of the document or of one of its INCLUDE files, by its path on the host.
struct TBreakpointLine {
    std::string Path;
    int Line = 0;  // from 1
    bool operator==(const TBreakpointLine&) const = default;
};

struct TResolvedBreakpoint {
    TBreakpointLine Requested;
    std::optional<int> Line;  // where it stops: the line asked for or the next with code; nullopt for none
};

// Why the listing's lines are not used.
enum class TListingProblem { None, NoListing, Unreadable, OtherProgram };

struct TDisassembledInstruction {
    TSegmentedAddress At;
    std::string Bytes;  // its machine code
    TInstruction Instruction;
};

class TDebugListener {
public:
    virtual ~TDebugListener() = default;
    // The program stopped or ended; called on the session's thread.
    virtual void Stopped() = 0;
    // The program waits for a key typed into Keyboard(); called on the session's thread.
    virtual void WaitingForKey() {}
};

class TDebugSession {
public:
    TDebugSession(TDosConsole& console, TDebugListener& listener);
    ~TDebugSession();
    TDebugSession(const TDebugSession&) = delete;
    TDebugSession& operator=(const TDebugSession&) = delete;

    // Loads the program, paused before its first instruction (reason Entry). Once only.
    void Load(const TDebugLaunch& launch);
    TListingProblem ListingProblem() const { return listingProblem_; }
    const TDebugInfo& Info() const { return info_; }
    bool HasLines() const { return !info_.Code().empty(); }
    // The host path of the listing's file `file` (0 is the document); empty when not found.
    const std::string& FilePath(int file) const;

    // --- Breakpoints ------------------------------------------------------------------------------
    // Where a breakpoint on `line` stops: that line, or the next one in its file with code.
    TResolvedBreakpoint Resolve(const TBreakpointLine& line) const;
    // Replaces the breakpoints; answers where each stops.
    std::vector<TResolvedBreakpoint> SetBreakpoints(const std::vector<TBreakpointLine>& lines);

    // --- Commands: false (and nothing done) unless the session is paused ------------------------
    // From the pause at the entry, which nobody asked for, Continue stops at once on a breakpoint
    // at the entry; from any other pause it runs on from the instruction it stands at.
    bool Continue();
    bool StepInto();
    bool StepOver();
    bool StepOut();
    // Runs until `line` (or the next line with code) is about to run; false also when it has
    // no code.
    bool RunTo(const TBreakpointLine& line);
    // Running: stops where the program is (reason Pause). Any other time: nothing.
    void Pause();
    // Ends the program (reason Ended, the ending Stopped); nothing once it has ended.
    void Stop();

    // --- The program, while paused --------------------------------------------------------------
    TSessionState State() const;
    TDebugSnapshot Snapshot() const;
    std::optional<std::string> ReadMemory(uint32_t linear, size_t size) const;
    // Changes memory or registers; the snapshot follows (what changed shows as changed).
    bool WriteMemory(uint32_t linear, std::string_view bytes);
    bool SetRegisters(const TRegisters& registers);
    // `count` instructions from `from`, with their bytes.
    std::vector<TDisassembledInstruction> Disassemble(TSegmentedAddress from, int count) const;

    // --- Any time ----------------------------------------------------------------------------
    TKeyboard& Keyboard() { return machine_.Keyboard(); }
    TScreenSnapshot PublishedScreen() const { return machine_.PublishedScreen(); }

private:
    enum class TCommand { None, Continue, StepInto, StepOver, StepOut, RunTo, Stop };

    bool Post(TCommand command, uint32_t target = 0);
    static TStepCommand StepCommandOf(TCommand command);
    void Work();
    // Runs `command` on the session's thread until the program stops; answers why.
    TStopReason Execute(TCommand command, uint32_t target);
    void ApplyBreakpoints();
    // The snapshot of where the machine stands; `reason` why it stopped. With the lock held (or
    // before the session's thread starts): the console's ScreenChanged may come meanwhile.
    void TakeSnapshot(TStopReason reason);
    void RefreshSnapshot(TDebugSnapshot& snapshot) const;
    void LoadListing(const TDebugLaunch& launch);
    bool ListingMatchesMemory(const TListing& listing) const;
    std::optional<int> FileOf(const std::string& path) const;
    std::optional<TSourceLine> LineAt(const TRegisters& registers) const;

    TDebugListener& listener_;
    TDosMachine machine_;
    TDisassembler disassembler_;
    TDebugInfo info_;
    TListingProblem listingProblem_ = TListingProblem::NoListing;
    bool listing386_ = false;
    std::vector<std::string> filePaths_;       // by the listing's file index
    std::vector<std::string> canonicalPaths_;  // the same, for comparing paths
    std::unique_ptr<TStepControl> stepControl_;
    bool stoppedByHook_ = false;               // the machine will not ask about CS:IP again
    bool atEntry_ = true;                      // no command has run since the program was loaded

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    TSessionState state_ = TSessionState::Paused;
    TCommand command_ = TCommand::None;
    uint32_t target_ = 0;
    bool quit_ = false;
    bool stopWanted_ = false;
    bool pauseWanted_ = false;
    std::vector<uint32_t> breakpointAddresses_;
    bool breakpointsChanged_ = false;
    TDebugSnapshot snapshot_;
    std::thread thread_;  // last: it starts after everything it uses
};

} // namespace korvel
