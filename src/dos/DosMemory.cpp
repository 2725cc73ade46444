#include "DosMemory.h"

#include "Registers.h"

#include <cstdio>

namespace korvel {

std::string FormatAddress(TSegmentedAddress address) {
    return Hex(address.Segment, 4) + ":" + Hex(address.Offset, 4);
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

TDosMemory::TDosMemory() : bytes_(MemorySize, 0) {}

uint16_t TDosMemory::Word(uint32_t address) const {
    return static_cast<uint16_t>(Byte(address) | (Byte(address + 1) << 8));
}

uint32_t TDosMemory::Dword(uint32_t address) const {
    return Word(address) | (static_cast<uint32_t>(Word(address + 2)) << 16);
}

void TDosMemory::SetWord(uint32_t address, uint16_t value) {
    SetByte(address, static_cast<uint8_t>(value));
    SetByte(address + 1, static_cast<uint8_t>(value >> 8));
}

void TDosMemory::SetDword(uint32_t address, uint32_t value) {
    SetWord(address, static_cast<uint16_t>(value));
    SetWord(address + 2, static_cast<uint16_t>(value >> 16));
}

std::string TDosMemory::Read(uint32_t address, size_t size) const {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(Byte(address + static_cast<uint32_t>(i)));
    return bytes;
}

void TDosMemory::Write(uint32_t address, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) SetByte(address + static_cast<uint32_t>(i), static_cast<uint8_t>(bytes[i]));
}

void TDosMemory::Fill(uint32_t address, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; ++i) SetByte(address + static_cast<uint32_t>(i), value);
}

std::optional<std::string> TDosMemory::ReadZeroTerminated(uint16_t segment, uint16_t offset, size_t maximum) const {
    std::string text;
    for (size_t i = 0; i < maximum; ++i) {
        const uint8_t c = Byte(Linear(segment, static_cast<uint16_t>(offset + i)));
        if (c == 0) return text;
        text += static_cast<char>(c);
    }
    return std::nullopt;
}

std::string TDosMemory::ReadInSegment(uint16_t segment, uint16_t offset, size_t size) const {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(Byte(Linear(segment, static_cast<uint16_t>(offset + i))));
    return bytes;
}

void TDosMemory::WriteInSegment(uint16_t segment, uint16_t offset, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        SetByte(Linear(segment, static_cast<uint16_t>(offset + i)), static_cast<uint8_t>(bytes[i]));
    }
}

} // namespace korvel
