// What a debugging session shows at a stop: where the program stands, its registers and flags
// with their values at the stop before (so that what changed shows), its variables and the top
// of its stack. A plain value, copied out of the session for the window to show.
#pragma once

#include "DebugInfo.h"
#include "MachineText.h"
#include "Registers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

enum class TSessionState { Running, Paused, Ended };

enum class TStopReason {
    Entry,       // loaded, nothing run yet
    Breakpoint,
    Step,        // a step, step out or run to a line is done
    Pause,       // the user paused it
    Ended,       // the program ended (TDebugSnapshot::Ending says how)
};

// A line of a file on the host (the document or one of its INCLUDE files).
struct TSourceLine {
    std::string Path;
    int Line = 0;  // from 1
    bool operator==(const TSourceLine&) const = default;
};

struct TVariableValue {
    const TVariable* Variable = nullptr;  // the session's, valid while it lives
    std::string Bytes;                    // its Length bytes now
    std::string Before;                   // at the stop before; equal at the first
    bool Changed() const { return Bytes != Before; }
};

struct TDebugSnapshot {
    TSessionState State = TSessionState::Paused;
    TStopReason Reason = TStopReason::Entry;
    TRegisters Registers;
    TRegisters Before;                // at the stop before; equal at the first
    bool Uses386 = false;             // show EAX and the rest
    std::optional<TSourceLine> Line;  // the line about to run; nullopt where no line is
    std::vector<TVariableValue> Variables;
    std::vector<uint16_t> Stack;      // words from SS:SP upwards
    TEnding Ending;                   // for State Ended
    uint64_t Stops = 0;               // grows at every stop
};

} // namespace korvel
