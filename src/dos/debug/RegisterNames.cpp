#include "RegisterNames.h"

#include "AsciiCase.h"

namespace korvel {

namespace {

// Where a register lives: a 32-bit field of TRegisters (the general ones, EIP, EFLAGS) at a bit
// offset, or a segment register.
struct TRegisterPlace {
    std::string_view Name;
    int Bits;
    uint32_t TRegisters::*Wide = nullptr;
    uint16_t TRegisters::*Segment = nullptr;
    int Shift = 0;
    bool Settable = true;
};

constexpr TRegisterPlace Places[] = {
    {"EAX", 32, &TRegisters::Eax}, {"EBX", 32, &TRegisters::Ebx}, {"ECX", 32, &TRegisters::Ecx},
    {"EDX", 32, &TRegisters::Edx}, {"ESI", 32, &TRegisters::Esi}, {"EDI", 32, &TRegisters::Edi},
    {"EBP", 32, &TRegisters::Ebp}, {"ESP", 32, &TRegisters::Esp},
    {"AX", 16, &TRegisters::Eax},  {"BX", 16, &TRegisters::Ebx},  {"CX", 16, &TRegisters::Ecx},
    {"DX", 16, &TRegisters::Edx},  {"SI", 16, &TRegisters::Esi},  {"DI", 16, &TRegisters::Edi},
    {"BP", 16, &TRegisters::Ebp},  {"SP", 16, &TRegisters::Esp},
    {"AL", 8, &TRegisters::Eax},   {"BL", 8, &TRegisters::Ebx},   {"CL", 8, &TRegisters::Ecx},
    {"DL", 8, &TRegisters::Edx},
    {"AH", 8, &TRegisters::Eax, nullptr, 8}, {"BH", 8, &TRegisters::Ebx, nullptr, 8},
    {"CH", 8, &TRegisters::Ecx, nullptr, 8}, {"DH", 8, &TRegisters::Edx, nullptr, 8},
    {"CS", 16, nullptr, &TRegisters::Cs, 0, false}, {"DS", 16, nullptr, &TRegisters::Ds},
    {"ES", 16, nullptr, &TRegisters::Es}, {"SS", 16, nullptr, &TRegisters::Ss},
    {"FS", 16, nullptr, &TRegisters::Fs}, {"GS", 16, nullptr, &TRegisters::Gs},
    {"IP", 16, &TRegisters::Eip, nullptr, 0, false}, {"EIP", 32, &TRegisters::Eip, nullptr, 0, false},
    {"FLAGS", 16, &TRegisters::Eflags}, {"EFLAGS", 32, &TRegisters::Eflags},
};

const TRegisterPlace* Find(std::string_view name) {
    for (const auto& place : Places) {
        if (EqualsIgnoringCase(place.Name, name)) return &place;
    }
    return nullptr;
}

constexpr uint32_t MaskOf(int bits) { return bits == 32 ? 0xFFFFFFFFu : (uint32_t{1} << bits) - 1; }

} // namespace

std::span<const TRegisterEntry> PanelRegisters(bool extended) {
    static constexpr TRegisterEntry Narrow[] = {
        {"AX", 16}, {"BX", 16}, {"CX", 16}, {"DX", 16}, {"SI", 16}, {"DI", 16}, {"BP", 16},
        {"SP", 16}, {"CS", 16}, {"DS", 16}, {"ES", 16}, {"SS", 16}, {"IP", 16}, {"FLAGS", 16}};
    static constexpr TRegisterEntry Wide[] = {
        {"EAX", 32}, {"EBX", 32}, {"ECX", 32}, {"EDX", 32}, {"ESI", 32}, {"EDI", 32}, {"EBP", 32}, {"ESP", 32},
        {"CS", 16},  {"DS", 16},  {"ES", 16},  {"SS", 16},  {"FS", 16},  {"GS", 16},  {"IP", 16},  {"EFLAGS", 32}};
    if (extended) return Wide;
    return Narrow;
}

std::optional<uint32_t> RegisterValue(const TRegisters& registers, std::string_view name) {
    const TRegisterPlace* place = Find(name);
    if (place == nullptr) return std::nullopt;
    if (place->Segment != nullptr) return registers.*(place->Segment);
    return (registers.*(place->Wide) >> place->Shift) & MaskOf(place->Bits);
}

int RegisterBits(std::string_view name) {
    const TRegisterPlace* place = Find(name);
    return place == nullptr ? 0 : place->Bits;
}

bool SetRegisterValue(TRegisters& registers, std::string_view name, uint32_t value) {
    const TRegisterPlace* place = Find(name);
    if (place == nullptr || !place->Settable) return false;
    if (place->Segment != nullptr) {
        registers.*(place->Segment) = static_cast<uint16_t>(value);
        return true;
    }
    const uint32_t mask = MaskOf(place->Bits) << place->Shift;
    uint32_t& field = registers.*(place->Wide);
    field = (field & ~mask) | ((value << place->Shift) & mask);
    return true;
}

bool UsesHighHalves(const TRegisters& r) {
    for (const uint32_t value : {r.Eax, r.Ebx, r.Ecx, r.Edx, r.Esi, r.Edi, r.Ebp, r.Esp}) {
        if ((value >> 16) != 0) return true;
    }
    return r.Fs != 0 || r.Gs != 0;
}

} // namespace korvel
