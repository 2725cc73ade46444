// Machine code to instructions as TASM writes them.
#include "Disassembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel {
namespace {

struct DecodeCase {
    std::vector<uint8_t> bytes;
    uint16_t ip;
    const char* text;
    uint32_t length;
    TFlowKind flow;
    std::optional<uint16_t> target;
};

constexpr auto Plain = TFlowKind::Plain;

const DecodeCase Cases[] = {
    {{0xB8, 0x0A, 0x00}, 0x100, "mov ax, 0Ah", 3, Plain, {}},
    {{0xB8, 0x34, 0x12}, 0x100, "mov ax, 1234h", 3, Plain, {}},
    {{0xC6, 0x40, 0x02, 0x05}, 0x100, "mov byte ptr [bx+si+2], 5", 4, Plain, {}},
    {{0x8B, 0x46, 0xFE}, 0x100, "mov ax, word ptr [bp-2]", 3, Plain, {}},
    {{0x26, 0xC6, 0x05, 0x07}, 0x100, "mov byte ptr es:[di], 7", 4, Plain, {}},
    {{0x26, 0x8B, 0x05}, 0x100, "mov ax, word ptr es:[di]", 3, Plain, {}},
    // A direct address keeps its segment: in TASM [1234h] alone would be a number.
    {{0xA1, 0x34, 0x12}, 0x100, "mov ax, word ptr ds:[1234h]", 3, Plain, {}},
    {{0x80, 0x3E, 0x34, 0x12, 0x0A}, 0x100, "cmp byte ptr ds:[1234h], 0Ah", 5, Plain, {}},
    {{0x8E, 0xD8}, 0x100, "mov ds, ax", 2, Plain, {}},
    {{0x83, 0xC0, 0xFF}, 0x100, "add ax, -1", 3, Plain, {}},
    // 386 code in a 16-bit segment.
    {{0x66, 0xB8, 0x78, 0x56, 0x34, 0x12}, 0x100, "mov eax, 12345678h", 6, Plain, {}},
    {{0x66, 0x0F, 0xB6, 0xC0}, 0x100, "movzx eax, al", 4, Plain, {}},
    {{0x67, 0x8B, 0x04, 0x24}, 0x100, "mov ax, word ptr [esp]", 4, Plain, {}},
    // String instructions without their implied operands, unless an override needs them.
    {{0xF3, 0xA4}, 0x100, "rep movsb", 2, TFlowKind::RepeatedString, {}},
    {{0xF2, 0xAE}, 0x100, "repne scasb", 2, TFlowKind::RepeatedString, {}},
    {{0xAC}, 0x100, "lodsb", 1, Plain, {}},
    {{0x2E, 0xF3, 0xA4}, 0x100, "rep movs byte ptr es:[di], byte ptr cs:[si]", 3, TFlowKind::RepeatedString, {}},
    // Flow: targets are offsets in the code segment.
    {{0xEB, 0xFE}, 0x100, "jmp 100h", 2, TFlowKind::Jump, 0x100},
    {{0xE9, 0xFD, 0xFF}, 0x100, "jmp 100h", 3, TFlowKind::Jump, 0x100},
    {{0x74, 0x02}, 0x0FFE, "je 1002h", 2, TFlowKind::Jump, 0x1002},
    {{0xE3, 0x02}, 0x100, "jcxz 104h", 2, TFlowKind::Jump, 0x104},
    {{0xE2, 0xFC}, 0x100, "loop 0FEh", 2, TFlowKind::Loop, 0xFE},
    {{0xE8, 0x00, 0x00}, 0x100, "call 103h", 3, TFlowKind::Call, 0x103},
    {{0xFF, 0xD3}, 0x100, "call bx", 2, TFlowKind::Call, {}},
    {{0xFF, 0x1F}, 0x100, "call dword ptr [bx]", 2, TFlowKind::Call, {}},
    {{0x9A, 0x78, 0x56, 0x34, 0x12}, 0x100, "call 1234h:5678h", 5, TFlowKind::Call, {}},
    {{0xEA, 0x78, 0x56, 0x34, 0x12}, 0x100, "jmp 1234h:5678h", 5, TFlowKind::Jump, {}},
    {{0xCD, 0x21}, 0x100, "int 21h", 2, TFlowKind::Interrupt, {}},
    {{0xCC}, 0x100, "int 3", 1, TFlowKind::Interrupt, {}},
    {{0xC3}, 0x100, "ret", 1, TFlowKind::Return, {}},
    {{0xCA, 0x02, 0x00}, 0x100, "retf 2", 3, TFlowKind::Return, {}},
    {{0xCF}, 0x100, "iret", 1, TFlowKind::Return, {}},
    {{0xC4, 0x1E, 0x00, 0x00}, 0x100, "les bx, dword ptr ds:[0]", 4, Plain, {}},
    {{0xF0, 0x87, 0x07}, 0x100, "lock xchg word ptr [bx], ax", 3, Plain, {}},
    // Bytes that start no instruction, and an instruction cut short.
    {{0x0F}, 0x100, "db 0Fh", 1, Plain, {}},
    {{0xB8, 0x34}, 0x100, "db 0B8h", 1, Plain, {}},
};

TEST(Disassembler, WritesInstructionsAsTasmDoes) {
    const TDisassembler disassembler;
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.text);
        const TInstruction instruction = disassembler.Decode(c.bytes, c.ip);
        EXPECT_EQ(instruction.Text(), c.text);
        EXPECT_EQ(instruction.Length, c.length);
        EXPECT_EQ(instruction.Flow, c.flow);
        EXPECT_EQ(instruction.Target, c.target);
    }
    EXPECT_EQ(disassembler.Decode({}, 0).Length, 1u);
    EXPECT_FALSE(disassembler.Decode({}, 0).Valid);
}

TEST(Disassembler, OperandsAreRewrittenOnlyWhereTasmDiffers) {
    const struct {
        const char* capstone;
        const char* tasm;
    } cases[] = {
        {"byte ptr [bx + si + 0x10], 0xff", "byte ptr [bx+si+10h], 0FFh"},
        {"word ptr [bp - 0x20], ax", "word ptr [bp-20h], ax"},
        {"eax, dword ptr [ebx + ecx*4 + 8]", "eax, dword ptr [ebx+ecx*4+8]"},
        {"al, 9", "al, 9"},
        {"st(1)", "st(1)"},
        {"ax, word ptr [0x0a]", "ax, word ptr ds:[0Ah]"},
        {"ax, word ptr cs:[0x0a]", "ax, word ptr cs:[0Ah]"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TasmOperands(c.capstone), c.tasm) << c.capstone;
}

} // namespace
} // namespace korvel
