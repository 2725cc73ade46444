#include "RecoveryCopy.h"

#include "TextCodec.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace korvel {

namespace {

constexpr std::string_view FirstLine = "Korvel recovery copy 1\n";

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Control characters and '%' as %XX, so that a value is one line whatever the name holds.
std::string Encoded(std::string_view value) {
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Decoded(std::string_view value) {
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

std::optional<uint64_t> Number(std::string_view text, int base) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return value;
}

const char* DamageText(TRecoveryDamage damage) {
    switch (damage) {
    case TRecoveryDamage::NotACopy: return "not a recovery copy";
    case TRecoveryDamage::WrongLength: return "not as long as its header says";
    case TRecoveryDamage::WrongChecksum: return "text does not match its checksum";
    case TRecoveryDamage::UnknownEncoding: return "unknown encoding";
    }
    return "damaged";
}

} // namespace

// 64-bit FNV-1a: enough to tell a damaged copy from an intact one.
uint64_t RecoveryChecksum(std::string_view piece, uint64_t sum) {
    for (const char c : piece) {
        sum ^= static_cast<unsigned char>(c);
        sum *= 0x100000001b3ULL;
    }
    return sum;
}

TRecoveryCopyDamaged::TRecoveryCopyDamaged(TRecoveryDamage damage)
    : std::runtime_error(DamageText(damage)), damage_(damage) {}

std::string RecoveryCopyHeader(const TRecoveryCopy& copy, uint64_t length, uint64_t checksum) {
    std::string header(FirstLine);
    header += "Name: " + Encoded(copy.DisplayName) + "\n";
    header += "File: " + Encoded(copy.FileName) + "\n";
    header += "Encoding: " + Encoded(copy.EncodingName) + "\n";
    header += "Length: " + std::to_string(length) + "\n";
    header += "Checksum: " + Hex(checksum) + "\n\n";
    return header;
}

std::string FormatRecoveryCopy(const TRecoveryCopy& copy) {
    return RecoveryCopyHeader(copy, copy.Bytes.size(), RecoveryChecksum(copy.Bytes)) + copy.Bytes;
}

TRecoveryCopy ParseRecoveryCopy(std::string_view contents) {
    const auto damaged = [](TRecoveryDamage damage) { return TRecoveryCopyDamaged(damage); };
    if (contents.substr(0, FirstLine.size()) != FirstLine) throw damaged(TRecoveryDamage::NotACopy);
    size_t pos = FirstLine.size();
    std::optional<std::string> name, file, encoding;
    std::optional<uint64_t> length, checksum;
    for (;;) {
        const size_t end = contents.find('\n', pos);
        if (end == std::string_view::npos) throw damaged(TRecoveryDamage::WrongLength);
        const std::string_view line = contents.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) break;
        const size_t colon = line.find(": ");
        if (colon == std::string_view::npos) throw damaged(TRecoveryDamage::NotACopy);
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 2);
        // Keys this version does not know are left alone, for copies of later versions.
        if (key == "Name") name = Decoded(value);
        if (key == "File") file = Decoded(value);
        if (key == "Encoding") encoding = Decoded(value);
        if (key == "Length") length = Number(value, 10);
        if (key == "Checksum") checksum = Number(value, 16);
    }
    if (!name || !file || !encoding || !length || !checksum) throw damaged(TRecoveryDamage::NotACopy);
    const std::string_view bytes = contents.substr(pos);
    if (bytes.size() != *length) throw damaged(TRecoveryDamage::WrongLength);
    if (RecoveryChecksum(bytes) != *checksum) throw damaged(TRecoveryDamage::WrongChecksum);
    if (!EncodingByName(*encoding)) throw damaged(TRecoveryDamage::UnknownEncoding);
    return {*name, *file, *encoding, std::string(bytes)};
}

} // namespace korvel
