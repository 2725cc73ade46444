// What the debugger's panels list at a stop, as text: the registers and the flags one by one
// with what changed since the stop before, the words on the stack, and memory as lines of hex
// and text. Plain rows the window puts in its tables; screen readers read the same words.
#pragma once

#include "DebugSnapshot.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TPanelRow {
    std::string Name;   // "AX", "ZF", "SS:FFFE", a variable's name
    std::string Value;  // "0005", "1"
    bool Changed = false;
    bool operator==(const TPanelRow&) const = default;
};

// AX ... DX, SI, DI, BP, SP, the segment registers, IP and FLAGS (their 32-bit forms, and FS and
// GS, when the program uses 386 registers), in hexadecimal.
std::vector<TPanelRow> RegisterRows(const TDebugSnapshot& snapshot);
// O D I T S Z A P C, each 0 or 1, named as the reference names them (OF ... CF).
std::vector<TPanelRow> FlagRows(const TDebugSnapshot& snapshot);
// The words from SS:SP upwards, each named by its address ("SS:FFFC").
std::vector<TPanelRow> StackRows(const TDebugSnapshot& snapshot);
// `bytes` read at `from`, 16 to a line: "1234:0010  B4 09 BA 00 ...  text".
std::vector<std::string> MemoryLines(TSegmentedAddress from, std::string_view bytes);

} // namespace korvel
