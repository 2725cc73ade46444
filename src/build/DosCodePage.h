// Text on the DOS side is in code page 866: what the tools print, and the parameters a program
// is given.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// The code page 866 byte of a character, 0 when the code page lacks it.
unsigned char DosByte(char32_t character);

// The characters of code page 866 bytes.
std::u32string DecodeDosText(std::string_view bytes);

} // namespace korvel
