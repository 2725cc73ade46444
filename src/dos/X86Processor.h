// The processor: libx86emu (Debian's libx86emu-dev) behind an interface of our own, so that no
// other file sees the library's header and its macros. It runs in real mode on a TDosMemory and
// hands every INT instruction, processor exception and port access to a TProcessorEvents.
//
// Where the library is wrong, it is mended here, on our side of its callbacks: it writes a text of
// every prefix into a buffer of 256 bytes, so a run of prefixes longer than any instruction may
// have overruns it; and it carries out AAM with a base of 0 and IDIV of the most negative
// dividend with host instructions that trap, ending the whole process with SIGFPE; and it repeats
// a string instruction with 32-bit addresses up to four billion times in one instruction, which
// nothing can stop. A real processor refuses all of these (an invalid instruction, a divide error,
// a general protection fault as the addresses leave the segment), and so does this one.
//
// The library counts instructions itself and stops at a count, so a slice costs nothing per
// instruction; the per-instruction callback is installed only while a hook is wanted. A REP
// string instruction counts as one instruction however many times it repeats.
#pragma once

#include "DosMemory.h"
#include "Registers.h"

#include <cstdint>
#include <memory>

struct x86emu_s;

namespace korvel {

// Segment overrides, operand and address size, LOCK, REP and REPNE.
bool IsInstructionPrefix(uint8_t byte);

class TProcessorEvents {
public:
    virtual ~TProcessorEvents() = default;
    // An INT instruction (`fault` false) or a processor exception (`fault` true: 00h divide error,
    // 06h invalid instruction, ...) on `vector`. True when it was handled here, and the processor
    // goes on from CS:IP as the handler left them (after the INT instruction unless changed); false
    // to let the processor call the vector from the interrupt table, as the hardware does.
    virtual bool Interrupt(uint8_t vector, bool fault) = 0;
    // IN and OUT of `bytes` (1, 2 or 4) bytes; a read answers the value.
    virtual uint32_t PortRead(uint16_t port, unsigned bytes) = 0;
    virtual void PortWrite(uint16_t port, unsigned bytes, uint32_t value) = 0;
    // Before each instruction while SetHookWanted(true): true stops the processor before it.
    virtual bool BeforeInstruction() = 0;
};

enum class TProcessorStop {
    CountReached,      // the slice's instructions have run
    StopRequested,     // StopAfterInstruction was called from an event
    Halted,            // a HLT instruction
    BeforeInstruction, // the hook asked to stop; CS:IP is the instruction not yet run
};

class TX86Processor {
public:
    // Both must outlive the processor.
    TX86Processor(TDosMemory& memory, TProcessorEvents& events);
    ~TX86Processor();
    TX86Processor(const TX86Processor&) = delete;
    TX86Processor& operator=(const TX86Processor&) = delete;

    TRegisters Registers() const;
    void SetRegisters(const TRegisters& registers);

    // Runs at most `instructions` instructions.
    TProcessorStop Run(uint64_t instructions);
    // Instructions run since the processor was made.
    uint64_t InstructionCount() const;

    // --- From inside an event ----------------------------------------------------------------
    // Where the instruction being run starts (the INT instruction, the faulting one).
    TSegmentedAddress InstructionStart() const;
    // Makes the processor stop once the instruction being run is over.
    void StopAfterInstruction();
    // Puts CS:IP back at the instruction's start, so that it runs again when the processor goes on.
    void RestartInstruction();

    // --- Between runs ------------------------------------------------------------------------
    void SetHookWanted(bool wanted);
    // Counts the program's writes into [start, start + size) (video memory).
    void WatchWrites(uint32_t start, uint32_t size);
    uint64_t WatchedWrites() const { return watchedWrites_; }
    // An interrupt as hardware raises it, taken before the next instruction.
    void RaiseInterrupt(uint8_t vector);

private:
    struct TEmulatorDeleter {
        void operator()(x86emu_s* emulator) const;
    };

    std::unique_ptr<x86emu_s, TEmulatorDeleter> emulator_;
    TDosMemory& memory_;
    TProcessorEvents& events_;
    bool stopRequested_ = false;
    bool hookStopped_ = false;
    uint32_t watchStart_ = 0;
    uint32_t watchSize_ = 0;
    uint64_t watchedWrites_ = 0;
    unsigned prefixCount_ = 0; // of the instruction being fetched
    bool wideOperand_ = false; // its prefixes made its operands 32-bit,
    bool wideAddress_ = false; // its addresses 32-bit,
    bool repeated_ = false;    // and asked for REP or REPNE

    friend struct TProcessorCallbacks;
};

} // namespace korvel
