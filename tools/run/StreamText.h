// Text between the host and a DOS program: the host speaks UTF-8 with LF line ends, the program
// code page 866 with CR LF. korvel-run converts both ways unless told to pass bytes (--raw); keys
// read from a terminal also bring the terminal's escape sequences, which become the PC's keys.
#pragma once

#include "Keyboard.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Bytes from the host's standard input as the keys (bytes) the program reads.
class TInputConverter {
public:
    // `raw`: bytes as they are. `terminal`: the input is typed at a terminal (no line ends to
    // convert: Enter gives CR; escape sequences are keys).
    TInputConverter(bool raw, bool terminal) : raw_(raw), terminal_(terminal) {}

    // A piece of input; a UTF-8 character cut at its end waits for the next piece.
    std::vector<TKey> Convert(std::string_view bytes);
    // The input has ended: what was held back.
    std::vector<TKey> Finish();

private:
    void AddCharacter(char32_t character, std::vector<TKey>& keys);
    // An escape sequence at `bytes[at]` (ESC): its key, and `at` moved past it.
    void AddEscape(std::string_view bytes, size_t& at, std::vector<TKey>& keys);

    bool raw_;
    bool terminal_;
    std::string pending_;
    bool lastWasCr_ = false;
};

// The program's bytes (code page 866) as UTF-8; control characters stay as they are.
std::string OutputText(std::string_view bytes);

} // namespace korvel
