#include "ReferenceServiceCall.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "SourceWords.h"

#include <string>
#include <vector>

namespace korvel {

namespace {

// The halves of AX an instruction writes.
enum TParts : uint8_t { kNoPart = 0, kAl = 1, kAh = 2, kAx = kAl | kAh };

// What an instruction does to AX, as far as the walk back needs to know.
enum class TEffect : uint8_t {
    None,     // leaves AX alone (CMP, PUSH, a conditional jump: the INT is still reached)
    First,    // writes its first operand only
    Both,     // writes both operands (XCHG)
    Implicit, // writes the parts given in the table whatever its operands (LODSB, MUL)
    Stop,     // the code before does not lead to the INT with AX as it left it
};

struct TMnemonic {
    std::string_view Name;
    TEffect Effect;
    uint8_t Parts = kNoPart;
};

// The instructions the walk understands; conditional jumps, LOOPs and SETs are told by their
// names. Anything else stops it.
constexpr TMnemonic kMnemonics[] = {
    {"MOV", TEffect::First},     {"LEA", TEffect::First},     {"ADD", TEffect::First},
    {"ADC", TEffect::First},     {"SUB", TEffect::First},     {"SBB", TEffect::First},
    {"AND", TEffect::First},     {"OR", TEffect::First},      {"XOR", TEffect::First},
    {"NOT", TEffect::First},     {"NEG", TEffect::First},     {"INC", TEffect::First},
    {"DEC", TEffect::First},     {"SHL", TEffect::First},     {"SHR", TEffect::First},
    {"SAL", TEffect::First},     {"SAR", TEffect::First},     {"ROL", TEffect::First},
    {"ROR", TEffect::First},     {"RCL", TEffect::First},     {"RCR", TEffect::First},
    {"POP", TEffect::First},     {"LDS", TEffect::First},     {"LES", TEffect::First},
    {"LFS", TEffect::First},     {"LGS", TEffect::First},     {"LSS", TEffect::First},
    {"MOVZX", TEffect::First},   {"MOVSX", TEffect::First},   {"BSF", TEffect::First},
    {"BSR", TEffect::First},     {"SHLD", TEffect::First},    {"SHRD", TEffect::First},
    {"IN", TEffect::First},      {"XCHG", TEffect::Both},     {"XADD", TEffect::Both},
    {"CMP", TEffect::None},      {"TEST", TEffect::None},     {"PUSH", TEffect::None},
    {"PUSHF", TEffect::None},    {"PUSHFD", TEffect::None},   {"PUSHA", TEffect::None},
    {"PUSHAD", TEffect::None},   {"CLC", TEffect::None},      {"STC", TEffect::None},
    {"CMC", TEffect::None},      {"CLD", TEffect::None},      {"STD", TEffect::None},
    {"CLI", TEffect::None},      {"STI", TEffect::None},      {"NOP", TEffect::None},
    {"OUT", TEffect::None},      {"CWD", TEffect::None},      {"CDQ", TEffect::None},
    {"CWDE", TEffect::None},     {"BT", TEffect::None},       {"BTS", TEffect::First},
    {"BTR", TEffect::First},     {"BTC", TEffect::First},     {"MOVS", TEffect::None},
    {"MOVSB", TEffect::None},    {"MOVSW", TEffect::None},    {"MOVSD", TEffect::None},
    {"STOS", TEffect::None},     {"STOSB", TEffect::None},    {"STOSW", TEffect::None},
    {"STOSD", TEffect::None},    {"CMPS", TEffect::None},     {"CMPSB", TEffect::None},
    {"CMPSW", TEffect::None},    {"CMPSD", TEffect::None},    {"SCAS", TEffect::None},
    {"SCASB", TEffect::None},    {"SCASW", TEffect::None},    {"SCASD", TEffect::None},
    {"OUTSB", TEffect::None},    {"OUTSW", TEffect::None},    {"INSB", TEffect::None},
    {"INSW", TEffect::None},     {"LODSB", TEffect::Implicit, kAl},
    {"LODSW", TEffect::Implicit, kAx},  {"LODSD", TEffect::Implicit, kAx},
    {"LODS", TEffect::Implicit, kAx},   {"MUL", TEffect::Implicit, kAx},
    {"DIV", TEffect::Implicit, kAx},    {"IDIV", TEffect::Implicit, kAx},
    {"CBW", TEffect::Implicit, kAh},    {"LAHF", TEffect::Implicit, kAh},
    {"AAA", TEffect::Implicit, kAx},    {"AAS", TEffect::Implicit, kAx},
    {"AAM", TEffect::Implicit, kAx},    {"AAD", TEffect::Implicit, kAx},
    {"DAA", TEffect::Implicit, kAl},    {"DAS", TEffect::Implicit, kAl},
    {"XLAT", TEffect::Implicit, kAl},   {"XLATB", TEffect::Implicit, kAl},
    {"POPA", TEffect::Implicit, kAx},   {"POPAD", TEffect::Implicit, kAx},
    {"JMP", TEffect::Stop},      {"CALL", TEffect::Stop},     {"RET", TEffect::Stop},
    {"RETN", TEffect::Stop},     {"RETF", TEffect::Stop},     {"IRET", TEffect::Stop},
    {"IRETD", TEffect::Stop},    {"INT", TEffect::Stop},      {"INTO", TEffect::Stop},
    {"HLT", TEffect::Stop},
};

constexpr std::string_view kPrefixes[] = {"REP", "REPE", "REPZ", "REPNE", "REPNZ", "LOCK"};

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

// One line of code: whether a label starts it, its instruction (prefixes passed over, upper
// case) and its operands.
struct TStatement {
    bool Labelled = false;
    bool Glued = false; // the first word runs into other characters ("mov[bx]"): not understood
    std::string Mnemonic;
    std::vector<std::string_view> Operands;
};

std::string_view NextWord(std::string_view code, size_t& at) {
    while (at < code.size() && IsBlank(code[at])) ++at;
    const size_t start = at;
    while (at < code.size() && IsSourceWordCharacter(code[at])) ++at;
    return code.substr(start, at - start);
}

// The operands, cut at commas outside quotes, brackets and parentheses.
std::vector<std::string_view> Operands(std::string_view text) {
    std::vector<std::string_view> operands;
    text = TrimBlanks(text);
    if (text.empty()) return operands;
    char quote = 0;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[' || c == '(' || c == '<') {
            ++depth;
        } else if ((c == ']' || c == ')' || c == '>') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            operands.push_back(TrimBlanks(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    operands.push_back(TrimBlanks(text.substr(start)));
    return operands;
}

TStatement ParseStatement(std::string_view line) {
    const std::string_view code = CodeBeforeComment(line);
    TStatement statement;
    size_t at = 0;
    std::string_view word = NextWord(code, at);
    if (!word.empty() && at < code.size() && code[at] == ':') {
        statement.Labelled = true;
        while (at < code.size() && code[at] == ':') ++at;
        word = NextWord(code, at);
    }
    statement.Mnemonic = Upper(word);
    bool prefix = true;
    while (prefix && !statement.Mnemonic.empty()) {
        prefix = false;
        for (const std::string_view name : kPrefixes) prefix = prefix || statement.Mnemonic == name;
        if (prefix) statement.Mnemonic = Upper(NextWord(code, at));
    }
    statement.Glued = !word.empty() && at < code.size() && !IsBlank(code[at]);
    statement.Operands = Operands(code.substr(at));
    return statement;
}

TEffect EffectOf(const TStatement& statement, uint8_t& implicitParts) {
    const std::string& name = statement.Mnemonic;
    implicitParts = kNoPart;
    if (statement.Glued) return TEffect::Stop;
    if (name == "IMUL") {
        if (statement.Operands.size() > 1) return TEffect::First;
        implicitParts = kAx;
        return TEffect::Implicit;
    }
    for (const TMnemonic& known : kMnemonics) {
        if (known.Name == name) {
            implicitParts = known.Parts;
            return known.Effect;
        }
    }
    if (name.starts_with("J") || name.starts_with("LOOP")) return TEffect::None; // JMP is in the table
    if (name.starts_with("SET") && name.size() <= 6) return TEffect::First;
    return TEffect::Stop;
}

uint8_t PartsOf(std::string_view operand) {
    const std::string name = Upper(operand);
    if (name == "AL") return kAl;
    if (name == "AH") return kAh;
    if (name == "AX" || name == "EAX") return kAx;
    return kNoPart;
}

// A constant as TASM writes one: a number in radix 10 with an optional suffix (h, b or y, o or
// q, d or t), a character in quotes, or a name the program gives a value.
std::optional<int64_t> ConstantOf(std::string_view operand, const TConstantValue& constant) {
    operand = TrimBlanks(operand);
    bool negative = false;
    if (!operand.empty() && operand.front() == '-') {
        negative = true;
        operand = TrimBlanks(operand.substr(1));
    }
    std::optional<int64_t> value;
    if (operand.size() == 3 && (operand.front() == '\'' || operand.front() == '"') && operand.back() == operand.front()) {
        value = static_cast<unsigned char>(operand[1]);
    } else if (!operand.empty() && operand.front() >= '0' && operand.front() <= '9' && operand.size() <= 20) {
        const char suffix = AsciiUpper(operand.back());
        int radix = 10;
        std::string_view digits = operand;
        if (suffix == 'H' || suffix == 'B' || suffix == 'Y' || suffix == 'O' || suffix == 'Q' || suffix == 'D' ||
            suffix == 'T') {
            radix = suffix == 'H' ? 16 : suffix == 'B' || suffix == 'Y' ? 2 : suffix == 'O' || suffix == 'Q' ? 8 : 10;
            digits.remove_suffix(1);
        }
        int64_t number = 0;
        bool valid = !digits.empty();
        // Far above any register's reach, and far below int64's: a longer number is no constant here.
        constexpr int64_t kLargest = int64_t{1} << 40;
        for (size_t i = 0; valid && i < digits.size(); ++i) {
            const char upper = AsciiUpper(digits[i]);
            int digit = radix;
            if (upper >= '0' && upper <= '9') digit = upper - '0';
            if (upper >= 'A' && upper <= 'F') digit = upper - 'A' + 10;
            valid = digit < radix && number < kLargest;
            if (valid) number = number * radix + digit;
        }
        if (valid) value = number;
    } else if (!operand.empty() && constant) {
        bool name = true;
        for (const char c : operand) name = name && IsSourceWordCharacter(c);
        if (name) value = constant(operand);
    }
    if (value && negative) value = -*value;
    return value;
}

// What is known of one half of AX, walking back from the INT.
struct THalf {
    bool Open = true; // nothing before has written it yet
    std::optional<uint8_t> Value;
};

} // namespace

std::optional<uint8_t> InterruptCalled(std::string_view line, const TConstantValue& constant) {
    const TStatement statement = ParseStatement(line);
    if (statement.Mnemonic != "INT" || statement.Operands.size() != 1) return std::nullopt;
    const std::optional<int64_t> number = ConstantOf(statement.Operands[0], constant);
    if (!number || *number < 0 || *number > 0xFF) return std::nullopt;
    return static_cast<uint8_t>(*number);
}

std::optional<TServiceCall> ServiceCallAt(std::span<const std::string_view> lines, const TConstantValue& constant) {
    if (lines.empty()) return std::nullopt;
    const std::optional<uint8_t> interrupt = InterruptCalled(lines.back(), constant);
    if (!interrupt) return std::nullopt;
    if (ParseStatement(lines.back()).Labelled) return TServiceCall{*interrupt, std::nullopt, std::nullopt};

    THalf ah;
    THalf al;
    const auto write = [&](uint8_t parts, std::optional<int64_t> value) {
        if ((parts & kAl) != 0 && al.Open) {
            al.Open = false;
            if (value) al.Value = static_cast<uint8_t>(*value & 0xFF);
        }
        if ((parts & kAh) != 0 && ah.Open) {
            ah.Open = false;
            // A byte written to AH is the whole value; a word's high byte is AH.
            if (value) ah.Value = static_cast<uint8_t>((parts == kAh ? *value : *value >> 8) & 0xFF);
        }
    };
    const size_t last = lines.size() - 1;
    const size_t first = last > kServiceLinesLookedBack ? last - kServiceLinesLookedBack : 0;
    bool walking = true;
    for (size_t i = last; walking && i > first; --i) {
        const TStatement statement = ParseStatement(lines[i - 1]);
        uint8_t implicitParts = kNoPart;
        const TEffect effect = statement.Mnemonic.empty() ? TEffect::None : EffectOf(statement, implicitParts);
        const std::vector<std::string_view>& operands = statement.Operands;
        if (effect == TEffect::First && !operands.empty()) {
            const uint8_t parts = PartsOf(operands[0]);
            std::optional<int64_t> value;
            if (statement.Mnemonic == "MOV" && operands.size() == 2) value = ConstantOf(operands[1], constant);
            const bool clearsItself = (statement.Mnemonic == "XOR" || statement.Mnemonic == "SUB") &&
                                      operands.size() == 2 && EqualsIgnoringCase(operands[0], operands[1]);
            if (clearsItself) value = 0;
            // A constant too wide for the register is TASM's error, not a function number.
            const int64_t widest = parts == kAx ? 0xFFFFFFFF : 0xFF;
            if (value && (*value < -widest - 1 || *value > widest)) value.reset();
            if (parts != kNoPart) write(parts, value);
        } else if (effect == TEffect::Both) {
            for (const std::string_view operand : operands) write(PartsOf(operand), std::nullopt);
        } else if (effect == TEffect::Implicit) {
            write(implicitParts, std::nullopt);
        }
        walking = effect != TEffect::Stop && !statement.Labelled && (ah.Open || al.Open);
    }
    return TServiceCall{*interrupt, ah.Value, al.Value};
}

} // namespace korvel
