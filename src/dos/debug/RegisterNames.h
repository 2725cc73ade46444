// The registers and flags by the names a program writes them with: the panels list them in
// this order, a hover over a register's name in the text asks its value, and a memory address
// may be written with them (ds:si).
#pragma once

#include "Registers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvel {

struct TRegisterEntry {
    std::string_view Name;  // upper case, "AX"
    int Bits = 16;          // 8, 16 or 32
};

// The registers panel's rows: the general registers, the segment registers and IP; with
// `extended` the 32-bit ones (EAX ... ESP, EFLAGS) in place of their 16-bit halves, and FS, GS.
std::span<const TRegisterEntry> PanelRegisters(bool extended);

// The value of a register of any width named in any letter case (al, AX, Eax, cs, ip, flags);
// nullopt for a name that is no register.
std::optional<uint32_t> RegisterValue(const TRegisters& registers, std::string_view name);
// The width in bits of the register so named, 0 for none.
int RegisterBits(std::string_view name);
// Sets the register so named to `value` (cut to its width); false for a name that is no register
// or one a program cannot set directly (IP and CS go through jumps, not here).
bool SetRegisterValue(TRegisters& registers, std::string_view name, uint32_t value);

struct TFlagEntry {
    char Letter;        // as debuggers show them: O D I T S Z A P C
    std::string_view Name;  // "CF", as the reference names the flags
    TFlag Bit;
};
inline constexpr std::array<TFlagEntry, 9> PanelFlags{{
    {'O', "OF", FlagOverflow}, {'D', "DF", FlagDirection}, {'I', "IF", FlagInterrupt},
    {'T', "TF", FlagTrap},     {'S', "SF", FlagSign},      {'Z', "ZF", FlagZero},
    {'A', "AF", FlagAuxiliary}, {'P', "PF", FlagParity},   {'C', "CF", FlagCarry},
}};

// True when a 32-bit register holds more than its 16-bit half shows.
bool UsesHighHalves(const TRegisters& registers);

} // namespace korvel
