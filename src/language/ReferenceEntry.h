// One entry of the instruction and DOS reference, as the reference files describe it: what a
// word of the language is (an instruction, a directive, a register...) or what a DOS or BIOS
// service does, with its facts written once and its texts in each language.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// In the order the index lists them.
enum class TReferenceKind : uint8_t {
    Instruction, // a processor or coprocessor instruction, or a prefix
    Directive,   // tells the assembler what to do (.MODEL, PROC, DB, IF...)
    Operator,    // in expressions (OFFSET, PTR, SHL...) and in macros (&, %, <>)
    Keyword,     // a reserved word that qualifies a directive or operand (SMALL, PASCAL, BYTE, PARA)
    Symbol,      // a predefined symbol (@data, ??date)
    Register,
    Flag,        // a bit of FLAGS (CF, ZF...)
    Service,     // a DOS or BIOS function called through INT
};
inline constexpr size_t kReferenceKindCount = 8;

// The word the reference files write for a kind ("instruction"), and the kind of such a word.
std::string_view ReferenceKindName(TReferenceKind kind);
std::optional<TReferenceKind> ReferenceKindNamed(std::string_view name);

enum class TReferenceLanguage : uint8_t { English, Russian };
inline constexpr size_t kReferenceLanguageCount = 2;
// "en" and "ru", as the files tag their texts.
std::string_view ReferenceLanguageTag(TReferenceLanguage language);

// The processor that introduced an instruction or a register.
enum class TProcessor : uint8_t { Unknown, I8086, I186, I286, I386, I486, Pentium, I8087, I287, I387 };
// "8086", "80186", ..., "Pentium", "8087", "80287", "80387"; empty for Unknown.
std::string_view ProcessorName(TProcessor processor);

// How an instruction leaves one flag.
enum class TFlagEffect : uint8_t {
    Unchanged,
    Cleared,   // always 0
    Set,       // always 1
    Modified,  // by the result (or loaded, by POPF and IRET)
    Undefined, // left with no defined value
};
// The flags an instruction may change, in the order of the FLAGS register's letters: O D I T S Z A P C.
inline constexpr std::string_view kFlagLetters = "ODITSZAPC";
using TFlagEffects = std::array<TFlagEffect, 9>;

// INT `Interrupt` with AH = `Ah`, and AL = `Al` when the service is chosen by all of AX.
struct TServiceNumber {
    uint8_t Interrupt = 0;
    uint8_t Ah = 0;
    std::optional<uint8_t> Al;
    bool operator==(const TServiceNumber&) const = default;
};
// "INT 21h, AH = 09h" or "INT 10h, AX = 1003h".
std::string ServiceNumberText(const TServiceNumber& number);

// A link to another entry: a service, or a word of a given kind or of any kind.
struct TReferenceLink {
    std::optional<TReferenceKind> Kind;
    std::string Word;                      // empty for a service
    std::optional<TServiceNumber> Service; // set for a service
    bool operator==(const TReferenceLink&) const = default;
};

// What an entry says in one language.
struct TReferenceTexts {
    std::string Title;                // one line, for a hint
    std::string Text;                 // the description; may be empty
    std::vector<std::string> Inputs;  // a service's: "DS:DX = address of..."
    std::vector<std::string> Outputs; // a service's results
    std::vector<std::string> Errors;  // how a service reports failure
};

struct TReferenceEntry {
    TReferenceKind Kind = TReferenceKind::Instruction;
    std::vector<std::string> Words; // as the file writes them; empty for a service
    TServiceNumber Service;         // a service's number

    TProcessor Processor = TProcessor::Unknown;
    TFlagEffects Flags{};           // an instruction's, in kFlagLetters order
    int Bits = 0;                   // a register's width
    int Bit = -1;                   // a flag's place in FLAGS, from 0

    std::vector<std::string> Forms;    // an instruction's operand forms: "r/m16, imm8"
    std::vector<std::string> Syntax;   // how a directive or operator is written
    std::vector<std::string> Parts;    // a register's parts: "AX = AH:AL"
    std::vector<std::string> Examples; // lines of code
    std::vector<TReferenceLink> SeeAlso;

    std::array<TReferenceTexts, kReferenceLanguageCount> Texts;

    std::string File; // where the entry was read, for messages
    size_t Line = 0;  // its header line, from 1

    const TReferenceTexts& In(TReferenceLanguage language) const { return Texts[static_cast<size_t>(language)]; }
    // The first word, or the service's number as text: what an index lists.
    std::string Name() const;
};

} // namespace korvel
