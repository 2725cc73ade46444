// Which DOS or BIOS function an INT instruction calls, read from the code just before it: the
// "mov ah, 09h" or "mov ax, 4C00h" a few lines up. Only straight-line code counts: the walk back
// stops at a label (the INT may be reached from elsewhere), at a jump, return, CALL or another
// INT, and at any line it does not understand (a macro, a directive, an instruction outside its
// table), so that it never names a function the program might not select. A value it cannot
// tell (mov ah, [bx]) leaves that half unknown rather than guessed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace korvel {

// How many lines above the INT are looked at, blank and comment lines included.
inline constexpr size_t kServiceLinesLookedBack = 16;

struct TServiceCall {
    uint8_t Interrupt = 0;
    std::optional<uint8_t> Ah; // known when the code before sets AH (or AX, EAX) to a constant
    std::optional<uint8_t> Al;
    bool operator==(const TServiceCall&) const = default;
};

// The value of a name the program defines (an EQU constant), when known; used for "mov ah, PRINT".
using TConstantValue = std::function<std::optional<int64_t>(std::string_view name)>;

// The interrupt number of an "INT n" on `line` (after a label, if any); empty when the line holds
// no INT with a constant number.
std::optional<uint8_t> InterruptCalled(std::string_view line, const TConstantValue& constant = {});

// The INT on the last of `lines` and what the lines before it select. `lines` are the document's
// lines up to and including the INT's; the caller may pass only the last kServiceLinesLookedBack
// + 1 of them. Empty when the last line holds no INT.
std::optional<TServiceCall> ServiceCallAt(std::span<const std::string_view> lines, const TConstantValue& constant = {});

} // namespace korvel
