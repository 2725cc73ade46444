#include "ReferenceValues.h"

#include "AsciiCase.h"
#include "BlankText.h"

#include <bitset>

namespace korvel {

std::vector<std::string_view> BlankSeparatedPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) pieces.push_back(text.substr(start, i - start));
    }
    return pieces;
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    bool valid = true;
    while (valid && i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        unsigned low = 0x80; // the least second byte the lead allows
        unsigned high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            valid = false;
        }
        for (size_t k = 1; valid && k < length; ++k) {
            const size_t at = i + k;
            const unsigned byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
            const unsigned least = k == 1 ? low : 0x80;
            const unsigned most = k == 1 ? high : 0xBF;
            valid = at < text.size() && byte >= least && byte <= most;
        }
        i += length;
    }
    return valid;
}

std::optional<TProcessor> ProcessorNamed(std::string_view text) {
    static constexpr std::pair<std::string_view, TProcessor> kNames[] = {
        {"8086", TProcessor::I8086}, {"186", TProcessor::I186},     {"286", TProcessor::I286},
        {"386", TProcessor::I386},   {"486", TProcessor::I486},     {"586", TProcessor::Pentium},
        {"8087", TProcessor::I8087}, {"287", TProcessor::I287},     {"387", TProcessor::I387}};
    for (const auto& [name, processor] : kNames) {
        if (text == name) return processor;
    }
    return std::nullopt;
}

std::optional<TFlagEffects> ParseFlags(std::string_view text, std::string& problem) {
    TFlagEffects effects{};
    if (text == "none") return effects;
    std::bitset<kFlagLetters.size()> seen;
    for (std::string_view item : BlankSeparatedPieces(text)) {
        const size_t letter = item.size() == 3 && item[1] == '=' ? kFlagLetters.find(AsciiUpper(item[0]))
                                                                 : std::string_view::npos;
        std::optional<TFlagEffect> effect;
        if (letter != std::string_view::npos) {
            switch (item[2]) {
            case '0': effect = TFlagEffect::Cleared; break;
            case '1': effect = TFlagEffect::Set; break;
            case '*': effect = TFlagEffect::Modified; break;
            case '?': effect = TFlagEffect::Undefined; break;
            default: break;
            }
        }
        if (!effect) {
            problem = "flags are \"none\" or items such as \"C=1 Z=* A=?\" (a letter of ODITSZAPC, then =0, =1, "
                      "=* or =?), not \"" + std::string(item) + "\"";
            return std::nullopt;
        }
        if (seen[letter]) {
            problem = "the flag " + std::string(1, kFlagLetters[letter]) + " is given twice";
            return std::nullopt;
        }
        seen[letter] = true;
        effects[letter] = *effect;
    }
    return effects;
}

bool ParseRegisterValue(std::string_view text, TServiceNumber& number) {
    if (text.size() < 4 || text[2] != '=' || AsciiUpper(text[0]) != 'A') return false;
    const char half = AsciiUpper(text[1]);
    if (half == 'H') {
        const std::optional<unsigned> ah = ParseReferenceNumber(text.substr(3), 0xFF);
        if (ah) number.Ah = static_cast<uint8_t>(*ah);
        return ah.has_value();
    }
    if (half == 'X') {
        const std::optional<unsigned> ax = ParseReferenceNumber(text.substr(3), 0xFFFF);
        if (ax) {
            number.Ah = static_cast<uint8_t>(*ax >> 8);
            number.Al = static_cast<uint8_t>(*ax & 0xFF);
        }
        return ax.has_value();
    }
    return false;
}

std::optional<TReferenceLink> ParseLink(std::string_view text) {
    const std::vector<std::string_view> pieces = BlankSeparatedPieces(text);
    TReferenceLink link;
    bool valid = false;
    if (pieces.size() == 3 && EqualsIgnoringCase(pieces[0], "int")) {
        TServiceNumber number;
        const std::optional<unsigned> interrupt = ParseReferenceNumber(pieces[1], 0xFF);
        valid = interrupt && ParseRegisterValue(pieces[2], number);
        number.Interrupt = static_cast<uint8_t>(interrupt.value_or(0));
        link.Kind = TReferenceKind::Service;
        link.Service = number;
    } else if (pieces.size() == 2) {
        link.Kind = ReferenceKindNamed(pieces[0]);
        link.Word = pieces[1];
        valid = link.Kind.has_value() && link.Kind != TReferenceKind::Service;
    } else if (pieces.size() == 1) {
        link.Word = pieces[0];
        valid = true;
    }
    if (!valid) return std::nullopt;
    return link;
}

std::optional<unsigned> ParseReferenceNumber(std::string_view text, unsigned maximum) {
    unsigned radix = 10;
    if (!text.empty() && AsciiUpper(text.back()) == 'H') {
        radix = 16;
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 8) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        const char upper = AsciiUpper(c);
        unsigned digit = radix;
        if (upper >= '0' && upper <= '9') digit = static_cast<unsigned>(upper - '0');
        if (upper >= 'A' && upper <= 'F') digit = static_cast<unsigned>(upper - 'A' + 10);
        if (digit >= radix) return std::nullopt;
        value = value * radix + digit;
    }
    if (value > maximum) return std::nullopt;
    return value;
}

} // namespace korvel
