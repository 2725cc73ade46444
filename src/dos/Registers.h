// The processor's registers as the machine hands them out: the 32-bit general registers with
// their 16- and 8-bit parts, the segment registers, EIP and EFLAGS, and a segment:offset address.
// A plain value: reading one copies the processor's state, writing one back sets it.
#pragma once

#include <cstdint>
#include <string>

namespace korvel {

// EFLAGS bits.
enum TFlag : uint32_t {
    FlagCarry = 0x0001,
    FlagParity = 0x0004,
    FlagAuxiliary = 0x0010,
    FlagZero = 0x0040,
    FlagSign = 0x0080,
    FlagTrap = 0x0100,
    FlagInterrupt = 0x0200,
    FlagDirection = 0x0400,
    FlagOverflow = 0x0800,
};

inline uint16_t LowWord(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
inline uint8_t LowByte(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }
inline uint8_t HighByte(uint32_t value) { return static_cast<uint8_t>((value >> 8) & 0xFF); }
inline void SetLowWord(uint32_t& target, uint16_t value) { target = (target & 0xFFFF0000u) | value; }
inline void SetLowByte(uint32_t& target, uint8_t value) { target = (target & 0xFFFFFF00u) | value; }
inline void SetHighByte(uint32_t& target, uint8_t value) {
    target = (target & 0xFFFF00FFu) | (static_cast<uint32_t>(value) << 8);
}

struct TRegisters {
    uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
    uint32_t Esi = 0, Edi = 0, Ebp = 0, Esp = 0;
    uint32_t Eip = 0;
    uint32_t Eflags = 0x0002; // bit 1 is always set
    uint16_t Es = 0, Cs = 0, Ss = 0, Ds = 0, Fs = 0, Gs = 0;

    uint16_t Ax() const { return LowWord(Eax); }
    uint16_t Bx() const { return LowWord(Ebx); }
    uint16_t Cx() const { return LowWord(Ecx); }
    uint16_t Dx() const { return LowWord(Edx); }
    uint16_t Si() const { return LowWord(Esi); }
    uint16_t Di() const { return LowWord(Edi); }
    uint16_t Bp() const { return LowWord(Ebp); }
    uint16_t Sp() const { return LowWord(Esp); }
    uint16_t Ip() const { return LowWord(Eip); }
    uint8_t Al() const { return LowByte(Eax); }
    uint8_t Ah() const { return HighByte(Eax); }
    uint8_t Bl() const { return LowByte(Ebx); }
    uint8_t Bh() const { return HighByte(Ebx); }
    uint8_t Cl() const { return LowByte(Ecx); }
    uint8_t Ch() const { return HighByte(Ecx); }
    uint8_t Dl() const { return LowByte(Edx); }
    uint8_t Dh() const { return HighByte(Edx); }

    void SetAx(uint16_t value) { SetLowWord(Eax, value); }
    void SetBx(uint16_t value) { SetLowWord(Ebx, value); }
    void SetCx(uint16_t value) { SetLowWord(Ecx, value); }
    void SetDx(uint16_t value) { SetLowWord(Edx, value); }
    void SetSi(uint16_t value) { SetLowWord(Esi, value); }
    void SetDi(uint16_t value) { SetLowWord(Edi, value); }
    void SetSp(uint16_t value) { SetLowWord(Esp, value); }
    void SetIp(uint16_t value) { Eip = value; }
    void SetAl(uint8_t value) { SetLowByte(Eax, value); }
    void SetAh(uint8_t value) { SetHighByte(Eax, value); }
    void SetBl(uint8_t value) { SetLowByte(Ebx, value); }
    void SetBh(uint8_t value) { SetHighByte(Ebx, value); }
    void SetCl(uint8_t value) { SetLowByte(Ecx, value); }
    void SetCh(uint8_t value) { SetHighByte(Ecx, value); }
    void SetDl(uint8_t value) { SetLowByte(Edx, value); }
    void SetDh(uint8_t value) { SetHighByte(Edx, value); }

    bool Flag(TFlag flag) const { return (Eflags & flag) != 0; }
    void SetFlag(TFlag flag, bool on) { Eflags = on ? (Eflags | flag) : (Eflags & ~static_cast<uint32_t>(flag)); }
};

// A real-mode address as a program names it.
struct TSegmentedAddress {
    uint16_t Segment = 0;
    uint16_t Offset = 0;

    uint32_t Linear() const { return (static_cast<uint32_t>(Segment) << 4) + Offset; }
    bool operator==(const TSegmentedAddress&) const = default;
};

// "1234:0105", as debuggers write addresses.
std::string FormatAddress(TSegmentedAddress address);
// Upper-case hexadecimal with at least `digits` digits: Hex(0x5C, 2) is "5C".
std::string Hex(uint32_t value, int digits);

} // namespace korvel
