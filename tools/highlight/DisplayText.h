// The bytes of a line as a terminal or a page shows them: UTF-8 text as it is, other text read as
// Windows-1251 and written as UTF-8, and for a page the characters that markup reserves escaped.
#pragma once

#include "OutputBuffer.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace korvel {

class TDisplayText {
public:
    TDisplayText(bool utf8, bool html);

    void Append(TOutputBuffer& out, std::string_view bytes) const {
        if (copiesAll_) {
            out.Append(bytes);
        } else {
            AppendConverted(out, bytes);
        }
    }

private:
    // What a byte becomes; a byte with Length 0 stays as it is.
    struct TByteText {
        uint8_t Length = 0;
        char Text[11] = {};
    };

    void AppendConverted(TOutputBuffer& out, std::string_view bytes) const;

    bool copiesAll_;
    std::array<TByteText, 256> bytes_{};
};

} // namespace korvel
