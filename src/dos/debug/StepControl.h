// The debugger's instruction hook: asked by the DOS machine before every instruction, it says
// where a run stops: at a breakpoint, or where the command being run is done (the next line, the
// return of a procedure, a line run to). Runs on the machine's thread, inside TDosMachine::Run.
//
// The hook is asked about every instruction, so the common case (running on, no breakpoint
// here) is one look into a bit set. Instructions are decoded only while a step is under way, and
// stepping out looks at the instruction's first byte before decoding it.
//
// Lines. With a listing, a step goes from line to line: it stops at the first instruction that
// belongs to another line, that starts its own line again (a loop of one line), or that no line
// holds (code the listing does not cover: from there on it steps by instruction). Stepping over
// runs a CALL, an INT, a LOOP and a REP string instruction as one step: it lets the program run
// until the instruction after it comes with the stack back where it was (breakpoints on the way
// still stop). Stepping out runs until a return made with the stack at or above where it was
// when the step began, and stops at the instruction the return leads to.
#pragma once

#include "AddressSet.h"
#include "DebugInfo.h"
#include "Disassembler.h"
#include "DosMachine.h"

#include <cstdint>
#include <optional>

namespace korvel {

enum class TStepCommand { Continue, StepInto, StepOver, StepOut, RunTo };

// Why the hook stopped the machine.
enum class THookStop { None, Breakpoint, StepDone };

class TStepControl final : public TInstructionHook {
public:
    // All three must outlive the hook; `info` may hold no lines (steps go by instruction).
    TStepControl(const TDosMachine& machine, const TDebugInfo& info, const TDisassembler& disassembler);

    TAddressSet& Breakpoints() { return breakpoints_; }

    // Sets up `command` from where the machine stands. `firstAsked`: the machine will ask about
    // the instruction at CS:IP before it runs it (it does not after it stopped there at this
    // hook's request). `target` is RunTo's linear address.
    void Begin(TStepCommand command, bool firstAsked, uint32_t target = 0);
    // The machine put CS:IP back to the instruction it was running (a service waits for a key)
    // and will ask about it again: that ask is no new instruction.
    void Restarted();
    THookStop Stopped() const { return stopped_; }

    bool BeforeInstruction(TSegmentedAddress at) override;

private:
    // A place the program must come back to before the step goes on: the instruction after a
    // CALL, INT or LOOP, with the stack at least as high as it was before it.
    struct TReturnPoint {
        uint32_t Linear = 0;
        uint32_t Stack = 0;
    };

    bool StepDone(TSegmentedAddress at);
    bool LeftTheLine(uint32_t linear) const;
    TInstruction DecodeAt(TSegmentedAddress at) const;
    uint32_t StackTop() const;
    // Step over: a CALL, INT or LOOP at `at` becomes a return point.
    void NoteRunOver(TSegmentedAddress at);
    // Step out: a return at `at` made with the stack at or above the start.
    bool ReturnsOut(TSegmentedAddress at) const;

    const TDosMachine& machine_;
    const TDebugInfo& info_;
    const TDisassembler& disassembler_;
    TAddressSet breakpoints_;

    TStepCommand command_ = TStepCommand::Continue;
    THookStop stopped_ = THookStop::None;
    std::optional<uint32_t> ignoreAsk_;     // an ask about this address that is no new instruction
    std::optional<TReturnPoint> returnPoint_;
    std::optional<TListingPlace> startPlace_; // the line the step starts on; nullopt: by instruction
    uint32_t startLineStart_ = 0;
    uint32_t startStack_ = 0;
    uint32_t target_ = 0;
    bool stopAtNext_ = false;               // stepping out: the return has run
};

} // namespace korvel
