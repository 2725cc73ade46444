// The fields an entry of a reference file may have: which kinds of entry take each, which must
// have it, whether it is written once per language and whether it may repeat. One table, so that
// the reader and its messages agree with the README's description of the format.
#pragma once

#include "ReferenceEntry.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace korvel {

enum class TField : uint8_t { Cpu, Flags, Bits, Bit, Form, Syntax, Parts, Example, See, Title, Text, In, Out, Errors };
inline constexpr size_t kFieldCount = 14;

struct TFieldInfo {
    TField Field;
    std::string_view Name;
    bool PerLanguage; // written as NAME.en and NAME.ru
    bool List;        // may repeat, each line one item
    uint16_t Kinds;    // the kinds that take it, a bit per TReferenceKind
    uint16_t Required; // the kinds that must have it

    bool Allows(TReferenceKind kind) const { return (Kinds >> static_cast<unsigned>(kind) & 1) != 0; }
    bool RequiredFor(TReferenceKind kind) const { return (Required >> static_cast<unsigned>(kind) & 1) != 0; }
};

namespace field_kinds {
constexpr uint16_t Bit(TReferenceKind kind) { return static_cast<uint16_t>(1u << static_cast<unsigned>(kind)); }
inline constexpr uint16_t kInstruction = Bit(TReferenceKind::Instruction);
inline constexpr uint16_t kRegister = Bit(TReferenceKind::Register);
inline constexpr uint16_t kFlag = Bit(TReferenceKind::Flag);
inline constexpr uint16_t kService = Bit(TReferenceKind::Service);
inline constexpr uint16_t kLanguageWords = Bit(TReferenceKind::Directive) | Bit(TReferenceKind::Operator) |
                                           Bit(TReferenceKind::Keyword) | Bit(TReferenceKind::Symbol);
inline constexpr uint16_t kAll = static_cast<uint16_t>((1u << kReferenceKindCount) - 1);
} // namespace field_kinds

inline constexpr std::array<TFieldInfo, kFieldCount> kFields = {{
    {TField::Cpu, "cpu", false, false, field_kinds::kInstruction | field_kinds::kRegister,
     field_kinds::kInstruction | field_kinds::kRegister},
    {TField::Flags, "flags", false, false, field_kinds::kInstruction, field_kinds::kInstruction},
    {TField::Bits, "bits", false, false, field_kinds::kRegister, field_kinds::kRegister},
    {TField::Bit, "bit", false, false, field_kinds::kFlag, field_kinds::kFlag},
    {TField::Form, "form", false, true, field_kinds::kInstruction, 0},
    {TField::Syntax, "syntax", false, true, field_kinds::kLanguageWords, 0},
    {TField::Parts, "parts", false, true, field_kinds::kRegister, 0},
    {TField::Example, "example", false, true, field_kinds::kAll, 0},
    {TField::See, "see", false, true, field_kinds::kAll, 0},
    {TField::Title, "title", true, false, field_kinds::kAll, field_kinds::kAll},
    {TField::Text, "text", true, false, field_kinds::kAll, 0},
    {TField::In, "in", true, true, field_kinds::kService, 0},
    {TField::Out, "out", true, true, field_kinds::kService, 0},
    {TField::Errors, "errors", true, true, field_kinds::kService, 0},
}};

inline const TFieldInfo* FieldNamed(std::string_view name) {
    for (const TFieldInfo& field : kFields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

} // namespace korvel
