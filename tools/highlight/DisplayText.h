// The bytes of a line as a terminal or a page shows them: UTF-8 text as it is, other text read as
// Windows-1251 and written as UTF-8, and for a page the characters that markup reserves escaped.
// Control characters other than the tab never reach the output as they are: a terminal would obey
// them (a source file could clear the screen or set the window's title) and a page may not hold
// them. A terminal shows them as visible escapes (^[ for ESC, ^? for DEL, <U+0085> for a C1
// control), a page as the replacement character.
#pragma once

#include "OutputBuffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

class TDisplayText {
public:
    TDisplayText(bool utf8, bool html);

    void Append(TOutputBuffer& out, std::string_view bytes) const;
    // Whether `bytes` show as they are, so that pieces of them can be copied without a look.
    bool ShowsAsIs(std::string_view bytes) const { return SkipPlain(bytes, 0) == bytes.size(); }

private:
    // What a byte becomes: Length 0 keeps it as it is; LeadOfC1 marks the byte that starts a C1
    // control in UTF-8 when the byte after it says so.
    static constexpr uint8_t LeadOfC1 = 0xFF;
    struct TByteText {
        uint8_t Length = 0;
        char Text[11] = {};
    };

    // The first byte from `pos` on that does not stay as it is.
    size_t SkipPlain(std::string_view bytes, size_t pos) const;

    bool utf8_;
    bool html_;
    std::array<TByteText, 256> bytes_{};
    std::string c1Text_[32];  // U+0080 to U+009F
};

// A file name for a page's title: valid UTF-8 as it is, any other byte as the replacement
// character, so that the page stays valid UTF-8 whatever the text's encoding.
std::string NameAsUtf8(std::string_view name);

} // namespace korvel
