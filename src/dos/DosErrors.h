// DOS's error codes, as INT 21h returns them in AX with the carry flag set.
#pragma once

#include <cstdint>

namespace korvel {

enum class TDosError : uint16_t {
    None = 0x00,
    InvalidFunction = 0x01,
    FileNotFound = 0x02,
    PathNotFound = 0x03,
    TooManyOpenFiles = 0x04,
    AccessDenied = 0x05,
    InvalidHandle = 0x06,
    ArenaTrashed = 0x07,
    NotEnoughMemory = 0x08,
    InvalidBlock = 0x09,
    InvalidAccessCode = 0x0C,
    InvalidDrive = 0x0F,
    RemoveCurrentDirectory = 0x10,
    NotSameDevice = 0x11,
    NoMoreFiles = 0x12,
    FileExists = 0x50,
};

} // namespace korvel
