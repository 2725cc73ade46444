// A set of linear addresses of real mode (the megabyte and the 64 KB above it that FFFF:FFFF
// reaches), asked before every instruction while a program runs under the debugger. A bit per
// address: one look-up is a shift and a mask whatever the number of breakpoints, so running to
// a breakpoint costs the machine little more than running without one.
#pragma once

#include <cstdint>
#include <vector>

namespace korvel {

class TAddressSet {
public:
    static constexpr uint32_t Limit = 0x110000;

    TAddressSet() : bits_(Limit / 64, 0) {}

    bool Contains(uint32_t linear) const {
        return linear < Limit && (bits_[linear >> 6] >> (linear & 63) & 1) != 0;
    }
    // Addresses at or past Limit are not real-mode addresses and are left out.
    void Add(uint32_t linear) {
        if (linear >= Limit || Contains(linear)) return;
        bits_[linear >> 6] |= uint64_t{1} << (linear & 63);
        added_.push_back(linear);
    }
    void Clear() {
        for (const uint32_t linear : added_) bits_[linear >> 6] = 0;
        added_.clear();
    }
    bool Empty() const { return added_.empty(); }

private:
    std::vector<uint64_t> bits_;
    std::vector<uint32_t> added_;  // so that Clear touches only the words in use
};

} // namespace korvel
