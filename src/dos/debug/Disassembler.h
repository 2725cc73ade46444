// Turns machine code into instructions written as TASM writes them, for the debugger's CPU view
// and for stepping by instruction. Real-mode 16-bit code, with the operand and address size
// prefixes of 386 code (eax, [esp]). Capstone does the decoding; its header stays in the .cpp.
//
// Where Capstone's Intel syntax and TASM's differ, TASM's is written: hexadecimal as 0Ah and
// 1234h, no blanks inside brackets ([bx+si+2]), a direct address with its segment
// (word ptr ds:[1234h]), string instructions without their implied operands (rep movsb), far
// jumps and calls as jmp/call (call dword ptr [bx]), int 3.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace korvel {

// What an instruction does to the flow, as stepping needs to know.
enum class TFlowKind {
    Plain,
    Jump,            // jmp, and the conditional jumps
    Call,            // a call: stepping over runs until it returns
    Interrupt,       // int, int 3, into: stepped over as one step too
    Loop,            // loop, loope, loopne: stepped over as one step
    RepeatedString,  // a string instruction with REP: one step for all its rounds
    Return,          // ret, retf, iret
};

struct TInstruction {
    uint32_t Length = 1;      // bytes; 1 for a byte that starts no instruction
    bool Valid = false;       // false: the byte is written as "db 0Fh"
    std::string Mnemonic;     // "mov", "rep movsb", "db"
    std::string Operands;     // "byte ptr [bx+si+2], 5"
    TFlowKind Flow = TFlowKind::Plain;
    std::optional<uint16_t> Target;  // a near jump's, call's or loop's destination offset

    std::string Text() const { return Operands.empty() ? Mnemonic : Mnemonic + " " + Operands; }
};

class TDisassembler {
public:
    // Throws std::runtime_error when the decoder cannot be set up.
    TDisassembler();
    ~TDisassembler();
    TDisassembler(const TDisassembler&) = delete;
    TDisassembler& operator=(const TDisassembler&) = delete;

    // The instruction at the start of `code`, which is at offset `ip` of its code segment.
    TInstruction Decode(std::span<const uint8_t> code, uint16_t ip) const;

private:
    struct TEngine;
    std::unique_ptr<TEngine> engine_;
};

// Capstone's operand text in TASM's way of writing (exposed for its tests).
std::string TasmOperands(std::string_view operands);

} // namespace korvel
