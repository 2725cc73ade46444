// The colours that system colour values (negative TColor values) stand for.
#pragma once

#include "HighlighterAttributes.h"

#include <cstdint>
#include <optional>

namespace korvel {

struct TRgb {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    constexpr bool operator==(const TRgb&) const = default;
};

// The red, green and blue of a colour value: a direct colour as it is, a system colour by the
// usual light desktop scheme. None for clNone and for a system colour index that names nothing.
std::optional<TRgb> ResolveColor(TColor color);

} // namespace korvel
