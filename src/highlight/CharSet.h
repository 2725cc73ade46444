// A set of the 256 byte values, kept as a 32-byte bitmap (bit i stands for character code i).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace korvel {

class TCharSet {
public:
    constexpr TCharSet() = default;
    // A repeated code only sets the same bit again, so duplicates are harmless.
    constexpr TCharSet(std::initializer_list<uint8_t> codes) {
        for (uint8_t code : codes) Include(code);
    }
    // The set of the bytes of `chars`, each taken once.
    static constexpr TCharSet Of(std::string_view chars) {
        TCharSet set;
        for (char c : chars) set.Include(static_cast<uint8_t>(c));
        return set;
    }
    static constexpr TCharSet Range(uint8_t first, uint8_t last) {
        TCharSet set;
        // The counter is unsigned rather than uint8_t so that a `last` of 255 still ends the loop
        // instead of wrapping to 0; a `first` above `last` gives the empty set.
        for (unsigned code = first; code <= last; ++code) set.Include(static_cast<uint8_t>(code));
        return set;
    }

    // `code >> 6` picks one of the four 64-bit words and `code & 63` the bit inside it; for
    // example 'A' (65) is bit 1 of word 1.
    constexpr bool Contains(uint8_t code) const { return (bits_[code >> 6] >> (code & 63)) & 1u; }
    constexpr bool Contains(char c) const { return Contains(static_cast<uint8_t>(c)); }
    constexpr void Include(uint8_t code) { bits_[code >> 6] |= uint64_t{1} << (code & 63); }
    constexpr void Exclude(uint8_t code) { bits_[code >> 6] &= ~(uint64_t{1} << (code & 63)); }

    constexpr TCharSet operator|(const TCharSet& other) const {
        TCharSet result;
        for (int i = 0; i < 4; ++i) result.bits_[i] = bits_[i] | other.bits_[i];
        return result;
    }
    // Set difference: the bits of this set whose bits in `other` are clear.
    constexpr TCharSet operator-(const TCharSet& other) const {
        TCharSet result;
        for (int i = 0; i < 4; ++i) result.bits_[i] = bits_[i] & ~other.bits_[i];
        return result;
    }
    constexpr bool operator==(const TCharSet&) const = default;

    // Tests each of the 256 codes in turn rather than counting bits word by word.
    constexpr int Count() const {
        int count = 0;
        for (unsigned code = 0; code < 256; ++code) count += Contains(static_cast<uint8_t>(code)) ? 1 : 0;
        return count;
    }

private:
    uint64_t bits_[4] = {0, 0, 0, 0};
};

} // namespace korvel
