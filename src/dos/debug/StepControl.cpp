#include "StepControl.h"

#include <span>
#include <string>

namespace korvel {

namespace {

constexpr size_t LongestInstruction = 15;

uint32_t LinearOf(uint16_t segment, uint32_t offset) { return (static_cast<uint32_t>(segment) << 4) + (offset & 0xFFFF); }

// The opcode after any prefixes could be a return (RET, RETF with or without a count, IRET).
bool MayReturn(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        switch (byte) {
        case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65: case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3:
            continue;
        case 0xC2: case 0xC3: case 0xCA: case 0xCB: case 0xCF:
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

TStepControl::TStepControl(const TDosMachine& machine, const TDebugInfo& info, const TDisassembler& disassembler)
    : machine_(machine), info_(info), disassembler_(disassembler) {}

void TStepControl::Begin(TStepCommand command, bool firstAsked, uint32_t target) {
    const TRegisters r = machine_.Registers();
    const TSegmentedAddress at{r.Cs, r.Ip()};
    command_ = command;
    stopped_ = THookStop::None;
    ignoreAsk_ = firstAsked ? std::optional<uint32_t>(at.Linear()) : std::nullopt;
    returnPoint_.reset();
    stopAtNext_ = false;
    target_ = target;
    startStack_ = StackTop();
    startPlace_ = info_.PlaceAt(at.Linear());
    startLineStart_ = 0;
    if (startPlace_) {
        if (const auto start = info_.AddressOf(*startPlace_)) startLineStart_ = start->Linear();
    }
    // The instruction about to run is the step's first: the hook is not asked about it as a new one.
    if (command == TStepCommand::StepOver) NoteRunOver(at);
    if (command == TStepCommand::StepOut) stopAtNext_ = ReturnsOut(at);
}

void TStepControl::Restarted() {
    const TRegisters r = machine_.Registers();
    ignoreAsk_ = LinearOf(r.Cs, r.Eip);
}

bool TStepControl::BeforeInstruction(TSegmentedAddress at) {
    const uint32_t linear = at.Linear();
    if (ignoreAsk_) {
        const uint32_t ignored = *ignoreAsk_;
        ignoreAsk_.reset();
        if (ignored == linear) return false;
    }
    if (breakpoints_.Contains(linear)) {
        stopped_ = THookStop::Breakpoint;
        return true;
    }
    switch (command_) {
    case TStepCommand::Continue:
        return false;
    case TStepCommand::RunTo:
        if (linear != target_) return false;
        stopped_ = THookStop::StepDone;
        return true;
    case TStepCommand::StepInto:
    case TStepCommand::StepOver:
    case TStepCommand::StepOut:
        break;
    }
    if (!StepDone(at)) return false;
    stopped_ = THookStop::StepDone;
    return true;
}

bool TStepControl::StepDone(TSegmentedAddress at) {
    const uint32_t linear = at.Linear();
    if (returnPoint_) {
        if (linear != returnPoint_->Linear || StackTop() < returnPoint_->Stack) return false;
        returnPoint_.reset();
    }
    switch (command_) {
    case TStepCommand::StepOut:
        if (stopAtNext_) return true;
        stopAtNext_ = ReturnsOut(at);
        return false;
    case TStepCommand::StepInto:
        return LeftTheLine(linear);
    case TStepCommand::StepOver:
        if (LeftTheLine(linear)) return true;
        NoteRunOver(at);
        return false;
    default:
        return true;
    }
}

bool TStepControl::LeftTheLine(uint32_t linear) const {
    if (!startPlace_) return true;  // by instruction: one is done
    const std::optional<TListingPlace> place = info_.PlaceAt(linear);
    return place != startPlace_ || linear == startLineStart_;
}

TInstruction TStepControl::DecodeAt(TSegmentedAddress at) const {
    const std::string bytes = machine_.ReadMemory(at.Linear(), LongestInstruction);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return disassembler_.Decode(std::span<const uint8_t>(data, bytes.size()), at.Offset);
}

uint32_t TStepControl::StackTop() const {
    const TRegisters r = machine_.Registers();
    return LinearOf(r.Ss, r.Esp);
}

void TStepControl::NoteRunOver(TSegmentedAddress at) {
    const TInstruction instruction = DecodeAt(at);
    switch (instruction.Flow) {
    case TFlowKind::Call:
    case TFlowKind::Interrupt:
    case TFlowKind::Loop:
        returnPoint_ = TReturnPoint{LinearOf(at.Segment, at.Offset + instruction.Length), StackTop()};
        break;
    default:
        break;
    }
}

bool TStepControl::ReturnsOut(TSegmentedAddress at) const {
    if (!MayReturn(machine_.ReadMemory(at.Linear(), 4))) return false;
    return DecodeAt(at).Flow == TFlowKind::Return && StackTop() >= startStack_;
}

} // namespace korvel
