#include "RecoveryCopy.h"

#include "HeaderFields.h"
#include "TextCodec.h"

#include <cstdint>
#include <optional>

namespace korvel {

namespace {

constexpr std::string_view FirstLine = "Korvel recovery copy 1\n";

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
    header += "Name: " + EncodeHeaderValue(copy.DisplayName) + "\n";
    header += "File: " + EncodeHeaderValue(copy.FileName) + "\n";
    header += "Encoding: " + EncodeHeaderValue(copy.EncodingName) + "\n";
    header += "Length: " + std::to_string(length) + "\n";
    header += "Checksum: " + HexHeaderNumber(checksum) + "\n\n";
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
        std::string_view key, value;
        const THeaderLine line = ReadHeaderLine(contents, pos, key, value);
        if (line == THeaderLine::End) break;
        if (line == THeaderLine::Cut) throw damaged(TRecoveryDamage::WrongLength);
        if (line == THeaderLine::Broken) throw damaged(TRecoveryDamage::NotACopy);
        // Keys this version does not know are left alone, for copies of later versions.
        if (key == "Name") name = DecodeHeaderValue(value);
        if (key == "File") file = DecodeHeaderValue(value);
        if (key == "Encoding") encoding = DecodeHeaderValue(value);
        if (key == "Length") length = ParseHeaderNumber(value, 10);
        if (key == "Checksum") checksum = ParseHeaderNumber(value, 16);
    }
    if (!name || !file || !encoding || !length || !checksum) throw damaged(TRecoveryDamage::NotACopy);
    const std::string_view bytes = contents.substr(pos);
    if (bytes.size() != *length) throw damaged(TRecoveryDamage::WrongLength);
    if (RecoveryChecksum(bytes) != *checksum) throw damaged(TRecoveryDamage::WrongChecksum);
    if (!EncodingByName(*encoding)) throw damaged(TRecoveryDamage::UnknownEncoding);
    return {*name, *file, *encoding, std::string(bytes)};
}

} // namespace korvel
