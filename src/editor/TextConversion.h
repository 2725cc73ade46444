// Between a document's bytes and the characters Qt shows and the clipboard carries, through the
// document's codec. Text on its way into a document is encoded exactly: a character the document's
// encoding cannot hold raises TUnencodableCharacterError instead of becoming another.
#pragma once

#include "TextLines.h"

#include <QString>

#include <string>
#include <string_view>

namespace korvel {

inline QString DecodeForDisplay(const TTextLines& lines, std::string_view bytes) {
    return QString::fromStdU32String(Decode(lines.Encoding(), bytes));
}

inline std::string EncodeForDocument(const TTextLines& lines, const QString& text) {
    return EncodeExactly(lines.Encoding(), text.toStdU32String());
}

} // namespace korvel
