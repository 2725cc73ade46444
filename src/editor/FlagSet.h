// A small set of enumeration values kept as bits, for option and change-kind sets whose members
// are named enumerators (eoAutoIndent, scCaretX, ...).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace korvel {

template <typename TEnum>
class TFlagSet {
public:
    constexpr TFlagSet() = default;
    constexpr TFlagSet(std::initializer_list<TEnum> members) {
        for (TEnum member : members) Include(member);
    }

    constexpr bool Contains(TEnum member) const { return (bits_ & Bit(member)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr void Include(TEnum member) { bits_ |= Bit(member); }
    constexpr void Exclude(TEnum member) { bits_ &= ~Bit(member); }

    constexpr TFlagSet operator+(TFlagSet other) const { return FromBits(bits_ | other.bits_); }
    constexpr TFlagSet operator-(TFlagSet other) const { return FromBits(bits_ & ~other.bits_); }
    constexpr TFlagSet operator*(TFlagSet other) const { return FromBits(bits_ & other.bits_); }
    constexpr TFlagSet operator+(TEnum member) const { return *this + TFlagSet{member}; }
    constexpr TFlagSet operator-(TEnum member) const { return *this - TFlagSet{member}; }
    constexpr TFlagSet& operator+=(TFlagSet other) { bits_ |= other.bits_; return *this; }
    constexpr TFlagSet& operator-=(TFlagSet other) { bits_ &= ~other.bits_; return *this; }
    constexpr TFlagSet& operator+=(TEnum member) { Include(member); return *this; }
    constexpr TFlagSet& operator-=(TEnum member) { Exclude(member); return *this; }
    constexpr bool operator==(const TFlagSet&) const = default;

    constexpr uint32_t Bits() const { return bits_; }

private:
    static constexpr uint32_t Bit(TEnum member) { return uint32_t{1} << static_cast<unsigned>(member); }
    static constexpr TFlagSet FromBits(uint32_t bits) {
        TFlagSet set;
        set.bits_ = bits;
        return set;
    }

    uint32_t bits_ = 0;
};

} // namespace korvel
