#include "PlaceHistory.h"

#include <algorithm>

namespace korvel {

namespace {

void Push(std::vector<TPlace>& places, const TPlace& place) {
    // A place the list ends with already is not repeated: Back would seem to do nothing.
    if (!places.empty() && places.back() == place) return;
    places.push_back(place);
    if (places.size() > TPlaceHistory::kMostPlaces) places.erase(places.begin());
}

std::optional<TPlace> Step(std::vector<TPlace>& from, std::vector<TPlace>& to, const TPlace& current) {
    // Places equal to where the caret is would be steps that go nowhere.
    while (!from.empty() && from.back() == current) from.pop_back();
    if (from.empty()) return std::nullopt;
    const TPlace place = from.back();
    from.pop_back();
    Push(to, current);
    return place;
}

} // namespace

void TPlaceHistory::Jumped(const TPlace& from) {
    Push(back_, from);
    forward_.clear();
}

std::optional<TPlace> TPlaceHistory::Back(const TPlace& current) { return Step(back_, forward_, current); }

std::optional<TPlace> TPlaceHistory::Forward(const TPlace& current) { return Step(forward_, back_, current); }

void TPlaceHistory::Forget(uint64_t document) {
    for (std::vector<TPlace>* places : {&back_, &forward_}) {
        std::erase_if(*places, [document](const TPlace& place) { return place.Document == document; });
    }
}

} // namespace korvel
