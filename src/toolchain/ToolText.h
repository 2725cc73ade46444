// What the tools printed, made readable: decoded from the DOS code page they write in (866),
// with control characters shown as the visible signs Unicode has for them (a NUL as U+2400),
// so that a byte a tool should not have written never cuts, hides or garbles the rest of a line
// on the screen, in a tooltip or for a screen reader. A tab stays a tab.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// One line or a part of one (a message's text, a file name).
std::u32string ReadableToolText(std::string_view dosBytes);

// A whole output, its lines (ended by CR LF, LF or CR) joined with LF.
std::u32string ReadableToolOutput(std::string_view dosBytes);

} // namespace korvel
