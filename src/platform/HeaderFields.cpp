#include "HeaderFields.h"

#include <cstdio>

namespace korvel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EncodeHeaderValue(std::string_view value) {
    std::string encoded;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == '%') {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            encoded += escape;
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::optional<std::string> DecodeHeaderValue(std::string_view value) {
    std::string decoded;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            decoded += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = HexDigit(value[i + 1]);
        const int low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::string HexHeaderNumber(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::optional<uint64_t> ParseHeaderNumber(std::string_view text, int base) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return value;
}

THeaderLine ReadHeaderLine(std::string_view contents, size_t& pos, std::string_view& key, std::string_view& value) {
    const size_t end = contents.find('\n', pos);
    if (end == std::string_view::npos) return THeaderLine::Cut;
    const std::string_view line = contents.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) return THeaderLine::End;
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return THeaderLine::Broken;
    key = line.substr(0, colon);
    value = line.substr(colon + 2);
    return THeaderLine::Field;
}

} // namespace korvel
