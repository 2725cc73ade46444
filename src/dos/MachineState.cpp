#include "MachineState.h"

namespace korvel {

namespace {

// What stands behind each interrupt vector until a program sets its own.
enum class TVectorKind {
    Service,     // the machine answers: BIOS or DOS
    Empty,       // an IRET, as DOS leaves the hardware interrupts and the debugger's
    Timer,       // the clock's IRQ 0: calls INT 1Ch, which programs hook for ticks
    Unsupported, // the machine does not offer it: the program is ended and told so
};

TVectorKind KindOf(uint8_t vector) {
    switch (vector) {
    case 0x10: case 0x16: case 0x1A: case 0x20: case 0x21:
        return TVectorKind::Service;
    case 0x08:
        return TVectorKind::Timer;
    case 0x01: case 0x03: case 0x04: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
    case 0x1B: case 0x1C:
        return TVectorKind::Empty;
    default:
        return vector >= 0x70 && vector <= 0x77 ? TVectorKind::Empty : TVectorKind::Unsupported;
    }
}

// Each vector's entry in the ROM, four bytes apart. An entry the machine serves holds an invalid
// instruction (0F FF) and an IRET: reached by a jump, not by INT, it traps, and the machine knows
// from its address which service was called.
constexpr uint16_t StubSize = 4;
constexpr uint16_t StubsEnd = 0x100 * StubSize;
constexpr uint8_t ServiceStub[StubSize] = {0x0F, 0xFF, 0xCF, 0x90};
constexpr uint8_t EmptyStub[StubSize] = {0xCF, 0x90, 0x90, 0x90};
constexpr uint8_t TimerStub[StubSize] = {0xCD, 0x1C, 0xCF, 0x90}; // INT 1Ch, IRET

constexpr uint32_t TicksPerDay = 0x1800B0;
constexpr uint16_t TickCountField = 0x6C;
constexpr uint16_t MidnightField = 0x70;

} // namespace

TMachineState::TMachineState(TDosConsole& console, TKeyboard& keyboard) : Console(console), Keyboard(keyboard) {}

void TMachineState::SetUpInterruptTable() {
    for (int vector = 0; vector < 0x100; ++vector) {
        const uint16_t offset = static_cast<uint16_t>(vector * StubSize);
        Memory.SetWord(Linear(0, static_cast<uint16_t>(vector * 4)), offset);
        Memory.SetWord(Linear(0, static_cast<uint16_t>(vector * 4 + 2)), RomSegment);
        const TVectorKind kind = KindOf(static_cast<uint8_t>(vector));
        const uint8_t* stub = kind == TVectorKind::Empty ? EmptyStub : kind == TVectorKind::Timer ? TimerStub : ServiceStub;
        for (uint16_t i = 0; i < StubSize; ++i) Memory.SetByte(Linear(RomSegment, static_cast<uint16_t>(offset + i)), stub[i]);
    }
    Memory.SetByte(Linear(RomSegment, 0xFFFE), 0xFC); // the model byte of an AT
}

bool TMachineState::VectorIsDefault(uint8_t vector) const {
    const uint32_t entry = Linear(0, static_cast<uint16_t>(vector * 4));
    return Memory.Word(entry) == vector * StubSize && Memory.Word(entry + 2) == RomSegment;
}

uint32_t TMachineState::Ticks() const {
    const auto elapsed = std::chrono::steady_clock::now() - ClockStart;
    const uint64_t ticks = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) *
                           1193180 / 65536 / 1000000;
    return static_cast<uint32_t>((TicksAtStart + ticks) % TicksPerDay);
}

void TMachineState::UpdateTickCount() {
    const uint32_t ticks = Ticks();
    if (ticks == LastTick) return;
    if (ticks < LastTick) Memory.SetByte(Linear(BiosDataSegment, MidnightField), 1);
    LastTick = ticks;
    Memory.SetDword(Linear(BiosDataSegment, TickCountField), ticks);
    // The clock's interrupt matters only to a program that hooked it.
    if ((!VectorIsDefault(0x08) || !VectorIsDefault(0x1C)) && Processor.Registers().Flag(FlagInterrupt)) {
        Processor.RaiseInterrupt(0x08);
    }
}

TEnding& TMachineState::EndingAt(TEndReason reason) {
    Finished = true;
    Ending = TEnding{};
    Ending.Reason = reason;
    Ending.Where = Processor.InstructionStart();
    return Ending;
}

TServiceResult TMachineState::End(TEndReason reason) {
    EndingAt(reason);
    return TServiceResult::Ended;
}

TServiceResult TMachineState::EndUnsupported(uint8_t interrupt, uint16_t function) {
    TEnding& ending = EndingAt(TEndReason::UnsupportedService);
    ending.Interrupt = interrupt;
    ending.Function = function;
    return TServiceResult::Ended;
}

TServiceResult TMachineState::Service(uint8_t vector, TRegisters& r) {
    switch (vector) {
    case 0x10: return VideoService(*this, r);
    case 0x16: return KeyboardService(*this, r);
    case 0x1A: return ClockService(*this, r);
    case 0x20:
        r.SetAh(0x00); // INT 20h is function 00h
        return DosService(*this, r);
    case 0x21: return DosService(*this, r);
    default:
        EndingAt(TEndReason::UnsupportedInterrupt).Interrupt = vector;
        return TServiceResult::Ended;
    }
}

bool TMachineState::CallService(uint8_t vector, bool fromStub) {
    TRegisters r = Processor.Registers();
    switch (Service(vector, r)) {
    case TServiceResult::Done:
        if (fromStub) {
            // The caller's IRET restores the flags of its frame: the answer goes there.
            const uint32_t frameFlags = Linear(r.Ss, static_cast<uint16_t>(r.Sp() + 4));
            const uint16_t answered = FlagCarry | FlagZero;
            const uint16_t flags = static_cast<uint16_t>((Memory.Word(frameFlags) & ~answered) | (r.Eflags & answered));
            Memory.SetWord(frameFlags, flags);
        }
        Processor.SetRegisters(r);
        // Services that print much or work with files take time the instruction count does not
        // see: the run looks at the requests and the limits again soon.
        if (std::chrono::steady_clock::now() - SliceStarted > std::chrono::milliseconds(5)) Processor.StopAfterInstruction();
        break;
    case TServiceResult::WaitForKey:
        Waiting = true;
        Processor.RestartInstruction();
        Processor.StopAfterInstruction();
        break;
    case TServiceResult::Ended:
        Processor.StopAfterInstruction();
        break;
    }
    return true;
}

void TMachineState::EndByFault(uint8_t vector) {
    if (vector == 0x00) {
        EndingAt(TEndReason::DivideError);
    } else if (vector == 0x06) {
        const TSegmentedAddress at = Processor.InstructionStart();
        uint16_t offset = at.Offset;
        for (int i = 0; i < 4 && IsInstructionPrefix(Memory.Byte(Linear(at.Segment, offset))); ++i) ++offset;
        const uint8_t opcode = Memory.Byte(Linear(at.Segment, offset));
        if (opcode >= 0xD8 && opcode <= 0xDF) {
            EndingAt(TEndReason::FloatingPoint);
        } else {
            std::string bytes;
            for (uint16_t i = 0; i < 4; ++i) {
                if (i > 0) bytes += ' ';
                bytes += Hex(Memory.Byte(Linear(at.Segment, static_cast<uint16_t>(at.Offset + i))), 2);
            }
            EndingAt(TEndReason::InvalidInstruction).Bytes = bytes;
        }
    } else {
        EndingAt(TEndReason::ProcessorException).Interrupt = vector;
    }
    Processor.StopAfterInstruction();
}

bool TMachineState::Interrupt(uint8_t vector, bool fault) {
    if (Finished) return true;
    const TSegmentedAddress at = Processor.InstructionStart();
    if (fault && vector == 0x06 && at.Segment == RomSegment && at.Offset < StubsEnd && at.Offset % StubSize == 0) {
        const uint8_t called = static_cast<uint8_t>(at.Offset / StubSize);
        if (KindOf(called) == TVectorKind::Service) return CallService(called, true);
        EndingAt(TEndReason::UnsupportedInterrupt).Interrupt = called;
        Processor.StopAfterInstruction();
        return true;
    }
    if (!VectorIsDefault(vector)) return false;
    if (fault) {
        EndByFault(vector);
        return true;
    }
    switch (KindOf(vector)) {
    case TVectorKind::Service:
        return CallService(vector, false);
    case TVectorKind::Empty:
        return true;
    case TVectorKind::Timer:
        return false;
    case TVectorKind::Unsupported:
        break;
    }
    EndingAt(TEndReason::UnsupportedInterrupt).Interrupt = vector;
    Processor.StopAfterInstruction();
    return true;
}

void TMachineState::EndByPort(uint16_t port) {
    if (Finished) return;
    EndingAt(TEndReason::PortAccess).Port = port;
    Processor.StopAfterInstruction();
}

uint32_t TMachineState::PortRead(uint16_t port, unsigned) {
    EndByPort(port);
    return 0xFFFFFFFF;
}

void TMachineState::PortWrite(uint16_t port, unsigned, uint32_t value) {
    // The end of a hardware interrupt, which a program's own clock handler acknowledges.
    if (port == 0x20 && (value & 0xFF) == 0x20) return;
    EndByPort(port);
}

bool TMachineState::BeforeInstruction() {
    const TSegmentedAddress at = Processor.InstructionStart();
    if (HookPassed && *HookPassed == at) {
        HookPassed.reset();
        return false;
    }
    HookPassed.reset();
    if (Hook == nullptr || !Hook->BeforeInstruction(at)) return false;
    HookPassed = at;
    return true;
}

} // namespace korvel
