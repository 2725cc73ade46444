#include "Disassembler.h"

#include "AsciiCase.h"

#include <capstone/capstone.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace korvel {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The string instructions, whose operands TASM leaves implied.
bool IsStringInstruction(std::string_view mnemonic) {
    const size_t blank = mnemonic.rfind(' ');
    const std::string_view bare = blank == std::string_view::npos ? mnemonic : mnemonic.substr(blank + 1);
    for (const std::string_view base : {"movs", "cmps", "scas", "lods", "stos", "ins", "outs"}) {
        if (bare.size() == base.size() + 1 && StartsWith(bare, base)) return true;
    }
    return false;
}

// Memory operands given as a bare number get their segment: in TASM, [1234h] alone is a number.
std::string WithDirectSegment(const std::string& operands) {
    std::string out;
    for (size_t i = 0; i < operands.size(); ++i) {
        if (operands[i] == '[' && (i == 0 || operands[i - 1] != ':')) {
            const size_t close = operands.find(']', i);
            bool number = close != std::string::npos && close > i + 1;
            for (size_t j = i + 1; number && j < close; ++j) number = IsHexDigit(operands[j]) || operands[j] == 'h';
            if (number) out += "ds:";
        }
        out += operands[i];
    }
    return out;
}

TFlowKind FlowOf(csh handle, const cs_insn& instruction) {
    switch (instruction.id) {
    case X86_INS_LOOP:
    case X86_INS_LOOPE:
    case X86_INS_LOOPNE: return TFlowKind::Loop;
    default: break;
    }
    if (cs_insn_group(handle, &instruction, CS_GRP_CALL)) return TFlowKind::Call;
    if (cs_insn_group(handle, &instruction, CS_GRP_INT)) return TFlowKind::Interrupt;
    if (cs_insn_group(handle, &instruction, CS_GRP_RET) || cs_insn_group(handle, &instruction, CS_GRP_IRET)) {
        return TFlowKind::Return;
    }
    if (cs_insn_group(handle, &instruction, CS_GRP_JUMP)) return TFlowKind::Jump;
    const uint8_t repeat = instruction.detail->x86.prefix[0];
    if ((repeat == X86_PREFIX_REP || repeat == X86_PREFIX_REPNE) && IsStringInstruction(instruction.mnemonic)) {
        return TFlowKind::RepeatedString;
    }
    return TFlowKind::Plain;
}

std::string HexByte(uint8_t value) {
    static constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string text;
    if (value >= 0xA0) text += '0';
    text += Digits[value >> 4];
    text += Digits[value & 0xF];
    return text + "h";
}

} // namespace

std::string TasmOperands(std::string_view operands) {
    std::string out;
    int depth = 0;
    for (size_t i = 0; i < operands.size();) {
        const char c = operands[i];
        if (c == '[') ++depth;
        if (c == ']') --depth;
        // "0x1a2b" as "1A2Bh", with a 0 before a leading letter.
        if (c == '0' && i + 2 < operands.size() && operands[i + 1] == 'x' && IsHexDigit(operands[i + 2]) &&
            (i == 0 || !IsHexDigit(operands[i - 1]))) {
            size_t end = i + 2;
            while (end < operands.size() && IsHexDigit(operands[end])) ++end;
            if (AsciiUpper(operands[i + 2]) >= 'A') out += '0';
            for (size_t j = i + 2; j < end; ++j) out += AsciiUpper(operands[j]);
            out += 'h';
            i = end;
            continue;
        }
        // No blanks around + - * inside brackets.
        if (depth > 0 && c == ' ' && i + 2 < operands.size() &&
            (operands[i + 1] == '+' || operands[i + 1] == '-' || operands[i + 1] == '*') && operands[i + 2] == ' ') {
            out += operands[i + 1];
            i += 3;
            continue;
        }
        out += c;
        ++i;
    }
    return WithDirectSegment(out);
}

struct TDisassembler::TEngine {
    csh Handle = 0;
    ~TEngine() {
        if (Handle != 0) cs_close(&Handle);
    }
};

TDisassembler::TDisassembler() : engine_(std::make_unique<TEngine>()) {
    if (cs_open(CS_ARCH_X86, CS_MODE_16, &engine_->Handle) != CS_ERR_OK) {
        engine_->Handle = 0;
        throw std::runtime_error("The disassembler (Capstone) could not be set up for 16-bit x86 code.");
    }
    cs_option(engine_->Handle, CS_OPT_DETAIL, CS_OPT_ON);
}

TDisassembler::~TDisassembler() = default;

TInstruction TDisassembler::Decode(std::span<const uint8_t> code, uint16_t ip) const {
    TInstruction result;
    if (code.empty()) return result;
    cs_insn* decoded = nullptr;
    const size_t count = cs_disasm(engine_->Handle, code.data(), code.size(), ip, 1, &decoded);
    if (count == 0) {
        result.Mnemonic = "db";
        result.Operands = HexByte(code[0]);
        return result;
    }
    const std::unique_ptr<cs_insn, void (*)(cs_insn*)> owner(decoded, [](cs_insn* p) { cs_free(p, 1); });
    const cs_insn& instruction = decoded[0];
    const cs_x86& x86 = instruction.detail->x86;
    result.Valid = true;
    result.Length = instruction.size;
    result.Flow = FlowOf(engine_->Handle, instruction);
    result.Mnemonic = instruction.mnemonic;
    std::string operands = instruction.op_str;

    const bool wide = x86.prefix[2] == X86_PREFIX_OPSIZE;
    if (result.Mnemonic == "int3") {
        result.Mnemonic = "int";
        operands = "3";
    } else if (result.Mnemonic == "lcall" || result.Mnemonic == "ljmp") {
        result.Mnemonic = result.Mnemonic.substr(1);
        if (StartsWith(operands, "[")) operands = (wide ? "fword ptr " : "dword ptr ") + operands;
    } else if (IsStringInstruction(result.Mnemonic)) {
        if (x86.prefix[1] == 0) {
            operands.clear();
        } else {
            result.Mnemonic.pop_back();  // "movs" with explicit operands carries the override
        }
    }
    // A far pointer's memory operand (lds, les, ...) comes without its size.
    if (StartsWith(operands, "ptr ")) operands = (wide ? "fword " : "dword ") + operands;
    const size_t barePointer = operands.find(", ptr ");
    if (barePointer != std::string::npos) operands.insert(barePointer + 2, wide ? "fword " : "dword ");

    if ((result.Flow == TFlowKind::Jump || result.Flow == TFlowKind::Call || result.Flow == TFlowKind::Loop) &&
        x86.op_count == 1 && x86.operands[0].type == X86_OP_IMM && operands.find(':') == std::string::npos) {
        result.Target = static_cast<uint16_t>(x86.operands[0].imm & 0xFFFF);
    }
    result.Operands = TasmOperands(operands);
    return result;
}

} // namespace korvel
