// The only file that includes libx86emu's header: it defines macros (u8, R_AX, ...) that must not
// reach the rest of the program.
#include "X86Processor.h"

#include <x86emu.h>

#include <bit>
#include <cstring>

namespace korvel {

static_assert(std::endian::native == std::endian::little, "memory words are copied as host integers");

// More prefixes than a real instruction can hold.
constexpr unsigned PrefixLimit = 15;

struct TProcessorCallbacks {
    static TX86Processor& Of(x86emu_t* emulator) { return *static_cast<TX86Processor*>(emulator->_private); }

    // Every memory access of the processor, instruction fetches included, comes here: the
    // library's own paged memory is never used.
    static unsigned Access(x86emu_t* emulator, u32 address, u32* value, unsigned type) {
        TX86Processor& processor = Of(emulator);
        const unsigned width = type & 0xFF;
        const unsigned bytes = width == X86EMU_MEMIO_16 ? 2 : width == X86EMU_MEMIO_32 ? 4 : 1;
        switch (type & ~0xFFu) {
        case X86EMU_MEMIO_R:
            *value = Read(processor.memory_.Data(), address, bytes);
            break;
        case X86EMU_MEMIO_X:
            *value = Read(processor.memory_.Data(), address, bytes);
            if (bytes == 1) InspectFetch(processor, emulator, address, *value);
            break;
        case X86EMU_MEMIO_W:
            if ((address & AddressMask) - processor.watchStart_ < processor.watchSize_) ++processor.watchedWrites_;
            Write(processor.memory_.Data(), address, bytes, *value);
            break;
        case X86EMU_MEMIO_I:
            *value = processor.events_.PortRead(static_cast<uint16_t>(address), bytes);
            break;
        case X86EMU_MEMIO_O:
            processor.events_.PortWrite(static_cast<uint16_t>(address), bytes, *value);
            break;
        default:
            break;
        }
        return 0;
    }

    static uint32_t Read(const uint8_t* memory, uint32_t address, unsigned bytes) {
        address &= AddressMask;
        uint32_t value = 0;
        if (address + bytes <= MemorySize) {
            std::memcpy(&value, memory + address, bytes);
            return value;
        }
        for (unsigned i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(memory[(address + i) & AddressMask]) << (8 * i);
        return value;
    }

    // The ROM keeps its bytes: the interrupt vectors' targets must stay what the machine made them.
    static void Write(uint8_t* memory, uint32_t address, unsigned bytes, uint32_t value) {
        address &= AddressMask;
        if (address + bytes <= RomStart) {
            std::memcpy(memory + address, &value, bytes);
            return;
        }
        for (unsigned i = 0; i < bytes; ++i) {
            const uint32_t at = (address + i) & AddressMask;
            if (at < RomStart) memory[at] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    // Every instruction byte fetched: the prefixes and the opcode are looked at before the library
    // acts on them (see the header). What a real processor refuses, the library gets as a NOP to
    // run, and the fault is raised.
    static void InspectFetch(TX86Processor& processor, x86emu_t* emulator, u32 address, u32& value) {
        const unsigned index = emulator->x86.instr_len; // the bytes of this instruction fetched before
        if (index == 0) {
            processor.prefixCount_ = 0;
            processor.wideOperand_ = processor.wideAddress_ = processor.repeated_ = false;
        }
        if (index != processor.prefixCount_) return; // past the opcode
        const auto byte = static_cast<uint8_t>(value);
        if (IsInstructionPrefix(byte)) {
            if (byte == 0x66) processor.wideOperand_ = !processor.wideOperand_;
            if (byte == 0x67) processor.wideAddress_ = !processor.wideAddress_;
            if (byte == 0xF2 || byte == 0xF3) processor.repeated_ = true;
            if (++processor.prefixCount_ >= PrefixLimit) Refuse(processor, value, 0x06);
            return;
        }
        // A string instruction repeated ECX times with 32-bit addresses leaves the 64 KB of its
        // segments within 65536 rounds, where a real processor stops it with a general protection
        // fault; the library would go on for up to four billion rounds in one instruction.
        if (processor.repeated_ && processor.wideAddress_ && IsStringInstruction(byte) && emulator->x86.R_ECX > 0x10000) {
            Refuse(processor, value, 0x0D);
            return;
        }
        const uint8_t next = processor.memory_.Byte(address + 1);
        if (byte == 0xD4 && next == 0) Refuse(processor, value, 0x00); // AAM 0
        // IDIV r/m16 or r/m32 of the most negative dividend: no quotient fits, whatever the divisor.
        if (byte == 0xF7 && ((next >> 3) & 7) == 7) {
            const x86emu_regs_t& x = emulator->x86;
            const bool mostNegative = processor.wideOperand_ ? x.R_EDX == 0x80000000u && x.R_EAX == 0
                                                             : x.R_DX == 0x8000 && x.R_AX == 0;
            if (mostNegative) Refuse(processor, value, 0x00);
        }
    }

    static bool IsStringInstruction(uint8_t opcode) {
        return (opcode >= 0x6C && opcode <= 0x6F) || (opcode >= 0xA4 && opcode <= 0xA7) || (opcode >= 0xAA && opcode <= 0xAF);
    }

    static void Refuse(TX86Processor& processor, u32& value, uint8_t fault) {
        processor.prefixCount_ = PrefixLimit + 1; // nothing more of this instruction to look at
        value = 0x90;
        x86emu_intr_raise(processor.emulator_.get(), fault, INTR_TYPE_FAULT | INTR_MODE_RESTART, 0);
    }

    static int Interrupt(x86emu_t* emulator, u8 vector, unsigned type) {
        // The library raises a divide error as a software interrupt that restarts its instruction.
        const bool fault = (type & 0xFF) == INTR_TYPE_FAULT || (type & INTR_MODE_RESTART) != 0;
        return Of(emulator).events_.Interrupt(vector, fault) ? 1 : 0;
    }

    static int Code(x86emu_t* emulator) {
        TX86Processor& processor = Of(emulator);
        if (!processor.events_.BeforeInstruction()) return 0;
        processor.hookStopped_ = true;
        return 1;
    }
};

bool IsInstructionPrefix(uint8_t byte) {
    switch (byte) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65: case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3:
        return true;
    default:
        return false;
    }
}

void TX86Processor::TEmulatorDeleter::operator()(x86emu_s* emulator) const { x86emu_done(emulator); }

TX86Processor::TX86Processor(TDosMemory& memory, TProcessorEvents& events)
    : emulator_(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)), memory_(memory), events_(events) {
    x86emu_t* emulator = emulator_.get();
    emulator->_private = this;
    x86emu_set_memio_handler(emulator, &TProcessorCallbacks::Access);
    x86emu_set_intr_handler(emulator, &TProcessorCallbacks::Interrupt);
    // Real mode, with the interrupt table at 0.
    emulator->x86.R_CR0 = 0;
    emulator->x86.R_IDT_BASE = 0;
    emulator->x86.R_IDT_LIMIT = 0x3FF;
}

TX86Processor::~TX86Processor() = default;

TRegisters TX86Processor::Registers() const {
    const x86emu_regs_t& x = emulator_->x86;
    TRegisters registers;
    registers.Eax = x.R_EAX;
    registers.Ebx = x.R_EBX;
    registers.Ecx = x.R_ECX;
    registers.Edx = x.R_EDX;
    registers.Esi = x.R_ESI;
    registers.Edi = x.R_EDI;
    registers.Ebp = x.R_EBP;
    registers.Esp = x.R_ESP;
    registers.Eip = x.R_EIP;
    registers.Eflags = x.R_EFLG;
    registers.Es = x.R_ES;
    registers.Cs = x.R_CS;
    registers.Ss = x.R_SS;
    registers.Ds = x.R_DS;
    registers.Fs = x.R_FS;
    registers.Gs = x.R_GS;
    return registers;
}

void TX86Processor::SetRegisters(const TRegisters& registers) {
    x86emu_t* emulator = emulator_.get();
    x86emu_regs_t& x = emulator->x86;
    x.R_EAX = registers.Eax;
    x.R_EBX = registers.Ebx;
    x.R_ECX = registers.Ecx;
    x.R_EDX = registers.Edx;
    x.R_ESI = registers.Esi;
    x.R_EDI = registers.Edi;
    x.R_EBP = registers.Ebp;
    x.R_ESP = registers.Esp;
    x.R_EIP = registers.Eip;
    x.R_EFLG = registers.Eflags | 0x0002;
    // A segment register's base follows its value only when it is set through the library.
    const auto setSegment = [&](sel_t* segment, uint16_t value) {
        if (segment->sel != value || segment->base != static_cast<u32>(value) << 4) x86emu_set_seg_register(emulator, segment, value);
    };
    setSegment(x.R_ES_SEL, registers.Es);
    setSegment(x.R_CS_SEL, registers.Cs);
    setSegment(x.R_SS_SEL, registers.Ss);
    setSegment(x.R_DS_SEL, registers.Ds);
    setSegment(x.R_FS_SEL, registers.Fs);
    setSegment(x.R_GS_SEL, registers.Gs);
}

TProcessorStop TX86Processor::Run(uint64_t instructions) {
    x86emu_t* emulator = emulator_.get();
    stopRequested_ = false;
    hookStopped_ = false;
    emulator->max_instr = emulator->x86.R_TSC + (instructions == 0 ? 1 : instructions);
    const unsigned reason = x86emu_run(emulator, X86EMU_RUN_MAX_INSTR);
    if (hookStopped_) return TProcessorStop::BeforeInstruction;
    if (stopRequested_) return TProcessorStop::StopRequested;
    if ((reason & X86EMU_RUN_MAX_INSTR) != 0) return TProcessorStop::CountReached;
    return TProcessorStop::Halted;
}

uint64_t TX86Processor::InstructionCount() const { return emulator_->x86.R_TSC; }

TSegmentedAddress TX86Processor::InstructionStart() const {
    return {emulator_->x86.saved_cs, static_cast<uint16_t>(emulator_->x86.saved_eip)};
}

void TX86Processor::StopAfterInstruction() {
    stopRequested_ = true;
    x86emu_stop(emulator_.get());
}

void TX86Processor::RestartInstruction() {
    x86emu_t* emulator = emulator_.get();
    x86emu_set_seg_register(emulator, emulator->x86.R_CS_SEL, emulator->x86.saved_cs);
    emulator->x86.R_EIP = emulator->x86.saved_eip;
}

void TX86Processor::SetHookWanted(bool wanted) {
    x86emu_set_code_handler(emulator_.get(), wanted ? &TProcessorCallbacks::Code : nullptr);
}

void TX86Processor::WatchWrites(uint32_t start, uint32_t size) {
    watchStart_ = start;
    watchSize_ = size;
    watchedWrites_ = 0;
}

void TX86Processor::RaiseInterrupt(uint8_t vector) { x86emu_intr_raise(emulator_.get(), vector, INTR_TYPE_SOFT, 0); }

} // namespace korvel
