#include "QtText.h"

#include "TextCodec.h"

namespace korvel {

QString TextFromBytes(std::string_view bytes) {
    const std::u32string characters = Decode(DetectEncoding(bytes), bytes);
    return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

} // namespace korvel
