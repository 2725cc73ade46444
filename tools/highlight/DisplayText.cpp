#include "DisplayText.h"

#include "TextCodec.h"

#include <string>

namespace korvel {

TDisplayText::TDisplayText(bool utf8, bool html) : copiesAll_(utf8 && !html) {
    const auto set = [this](unsigned char byte, std::string_view text) {
        bytes_[byte].Length = static_cast<uint8_t>(text.size());
        text.copy(bytes_[byte].Text, text.size());
    };
    if (!utf8) {
        for (int byte = 0x80; byte < 0x100; ++byte) {
            std::string encoded;
            AppendEncoded(TTextEncoding::Utf8, Decode(TTextEncoding::Windows1251, std::string(1, static_cast<char>(byte)))[0],
                          encoded);
            set(static_cast<unsigned char>(byte), encoded);
        }
    }
    if (html) {
        set('&', "&amp;");
        set('<', "&lt;");
        set('>', "&gt;");
        set('"', "&quot;");
        // Control characters other than the tab have no place in a page.
        for (int byte = 0; byte < 0x20; ++byte) {
            if (byte != '\t') set(static_cast<unsigned char>(byte), "&#xFFFD;");
        }
    }
}

void TDisplayText::AppendConverted(TOutputBuffer& out, std::string_view bytes) const {
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Bytes that stay as they are go in one piece.
        size_t plainEnd = pos;
        while (plainEnd < bytes.size() && bytes_[static_cast<unsigned char>(bytes[plainEnd])].Length == 0) ++plainEnd;
        out.Append(bytes.substr(pos, plainEnd - pos));
        if (plainEnd == bytes.size()) return;
        const TByteText& text = bytes_[static_cast<unsigned char>(bytes[plainEnd])];
        out.Append(std::string_view(text.Text, text.Length));
        pos = plainEnd + 1;
    }
}

} // namespace korvel
