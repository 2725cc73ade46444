/*
 * Turns the raw value texts of a rules file into the values the reader stores. Entity decoding
 * copies the text between ampersands and replaces each recognised entity with its character.
 * Booleans compare against "true", integers fall back to 0, and styles collect flags from capital
 * letters; no function keeps state.
 */
#include "RulesValues.h"

#include "IntegerParsing.h"

namespace korvel {

std::string DecodeEntities(std::string_view raw) {
    std::string decoded;
    decoded.reserve(raw.size());
    size_t pos = 0;
    while (pos < raw.size()) {
        const size_t ampersand = raw.find('&', pos);
        if (ampersand == std::string_view::npos) {
            decoded.append(raw.substr(pos));
            break;
        }
        decoded.append(raw.substr(pos, ampersand - pos));
        // The output is never rescanned, so "a&amp;lt;b" decodes to "a&lt;b", not "a<b".
        const std::string_view rest = raw.substr(ampersand + 1);
        if (rest.starts_with("lt;")) {
            decoded += '<';
            pos = ampersand + 4;
        } else if (rest.starts_with("gt;")) {
            decoded += '>';
            pos = ampersand + 4;
        } else if (rest.starts_with("qt;")) {
            decoded += '"';
            pos = ampersand + 4;
        } else if (rest.starts_with("amp;")) {
            decoded += '&';
            pos = ampersand + 5;
        } else {
            // Only the '&' is consumed, so the next character is examined afresh: "&&lt;" gives
            // "&<".
            decoded += '&';
            pos = ampersand + 1;
        }
    }
    return decoded;
}

bool ParseRulesBoolean(std::string_view value) {
    constexpr std::string_view expected = "true";
    if (value.size() != expected.size()) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        // Only ASCII capitals are lowered, so "TRUE" and "True" pass while "yes" or " true" do
        // not.
        const char c = value[i] >= 'A' && value[i] <= 'Z' ? static_cast<char>(value[i] + 32) : value[i];
        if (c != expected[i]) return false;
    }
    return true;
}

int32_t ParseRulesInteger(std::string_view value) {
    // A failed parse gives 0, which is also the colour a malformed colour value reads as.
    return ParseInteger32(value).value_or(0);
}

TFontStyles ParseRulesStyle(std::string_view value) {
    TFontStyles style = 0;
    for (char c : value) {
        switch (c) {
        // Lowercase letters and other characters are ignored, so "BbI" gives bold plus italic.
        case 'B': style |= fsBold; break;
        case 'I': style |= fsItalic; break;
        case 'U': style |= fsUnderline; break;
        case 'S': style |= fsStrikeOut; break;
        default: break;
        }
    }
    return style;
}

} // namespace korvel
