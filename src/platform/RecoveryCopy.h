// A recovery copy: one unsaved document written down so that it can be opened again after the
// program ended without saving it (a crash, a power cut, a killed session). A short header of
// "Key: value" lines (values percent-encoded) gives its names, encoding, length and checksum, so
// that a copy cut short or damaged is known as such; the document's bytes follow, unchanged.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel {

struct TRecoveryCopy {
    std::string DisplayName;   // the text on the document's tab (UTF-8)
    std::string FileName;      // where Save writes; empty until Save as gave it one
    std::string EncodingName;  // as EncodingName() gives it
    std::string Bytes;         // the text as it is saved

    bool operator==(const TRecoveryCopy&) const = default;
};

// Why a copy cannot be read back.
enum class TRecoveryDamage { NotACopy, WrongLength, WrongChecksum, UnknownEncoding };

class TRecoveryCopyDamaged : public std::runtime_error {
public:
    explicit TRecoveryCopyDamaged(TRecoveryDamage damage);
    TRecoveryDamage Damage() const { return damage_; }

private:
    TRecoveryDamage damage_;
};

// The file's contents for `copy` (its header, then its bytes).
std::string FormatRecoveryCopy(const TRecoveryCopy& copy);
// The header alone, for a text of `length` bytes with checksum `checksum`, when the text is
// written after it piece by piece (copy.Bytes is not used).
std::string RecoveryCopyHeader(const TRecoveryCopy& copy, uint64_t length, uint64_t checksum);
// The checksum of a text given in pieces: each piece continues the sum of those before it.
inline constexpr uint64_t RecoveryChecksumStart = 0xcbf29ce484222325ULL;
uint64_t RecoveryChecksum(std::string_view piece, uint64_t sum = RecoveryChecksumStart);
// Reads a copy back; throws TRecoveryCopyDamaged when the contents are no whole, intact copy.
TRecoveryCopy ParseRecoveryCopy(std::string_view contents);

// The file name ending of recovery copies.
inline constexpr std::string_view RecoveryCopyExtension = ".korvel-recovery";

} // namespace korvel
