// The history of places the caret jumped from and to (go to definition, a reference, a block's
// partner), for Back and Forward across the documents of a window, as a browser's history of
// pages: a jump drops the places ahead, Back returns to where the caret was before a jump and
// Forward goes again where Back came from. Documents are told apart by a number the window
// gives them; a closed document's places are forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvel {

struct TPlace {
    uint64_t Document = 0;
    int Line = 0;
    int Byte = 0;

    bool operator==(const TPlace&) const = default;
};

class TPlaceHistory {
public:
    // The oldest places go beyond this many.
    static constexpr size_t kMostPlaces = 100;

    // The caret jumps away from `from`.
    void Jumped(const TPlace& from);
    // Where Back goes, the caret being at `current` (kept for Forward); nullopt when there is
    // nowhere to go back to.
    std::optional<TPlace> Back(const TPlace& current);
    std::optional<TPlace> Forward(const TPlace& current);
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }
    // The places in `document` go (it was closed).
    void Forget(uint64_t document);

private:
    std::vector<TPlace> back_;     // the latest last
    std::vector<TPlace> forward_;  // the next last
};

} // namespace korvel
