// The machine's first megabyte: 640 KB of conventional memory, the text screen's video memory at
// B800:0000, and the ROM at F000:0000 where the interrupt vectors point. Addresses wrap at 1 MB, as
// on a PC with the A20 line off, so that no address a program computes leaves the array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

inline constexpr uint32_t MemorySize = 0x100000;
inline constexpr uint32_t AddressMask = MemorySize - 1;
inline constexpr uint16_t ConventionalEndSegment = 0xA000; // 640 KB
inline constexpr uint16_t VideoSegment = 0xB800;
inline constexpr uint16_t RomSegment = 0xF000;
inline constexpr uint32_t RomStart = static_cast<uint32_t>(RomSegment) << 4;
inline constexpr uint16_t BiosDataSegment = 0x0040;

inline uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & AddressMask;
}

class TDosMemory {
public:
    TDosMemory();

    uint8_t Byte(uint32_t address) const { return bytes_[address & AddressMask]; }
    uint16_t Word(uint32_t address) const;
    uint32_t Dword(uint32_t address) const;
    void SetByte(uint32_t address, uint8_t value) { bytes_[address & AddressMask] = value; }
    void SetWord(uint32_t address, uint16_t value);
    void SetDword(uint32_t address, uint32_t value);

    // `size` bytes from `address` on, wrapping at 1 MB.
    std::string Read(uint32_t address, size_t size) const;
    void Write(uint32_t address, std::string_view bytes);
    void Fill(uint32_t address, size_t size, uint8_t value);

    // Strings a program passes by segment and offset: the offset wraps within the segment, as the
    // processor's does. A zero-terminated string of at most `maximum` bytes, nullopt when no zero
    // ends it in time.
    std::optional<std::string> ReadZeroTerminated(uint16_t segment, uint16_t offset, size_t maximum) const;
    std::string ReadInSegment(uint16_t segment, uint16_t offset, size_t size) const;
    void WriteInSegment(uint16_t segment, uint16_t offset, std::string_view bytes);

    // The array itself, for the processor's memory access.
    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace korvel
