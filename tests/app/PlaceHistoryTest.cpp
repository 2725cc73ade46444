// Back and Forward through the places the caret jumped from, across documents.
#include "PlaceHistory.h"

#include <gtest/gtest.h>

namespace korvel {

namespace {

constexpr TPlace A{1, 10, 0};
constexpr TPlace B{1, 20, 4};
constexpr TPlace C{2, 5, 2};
constexpr TPlace D{2, 7, 0};

} // namespace

TEST(PlaceHistoryTest, BackAndForwardRetraceTheJumps) {
    TPlaceHistory history;
    EXPECT_EQ(history.Back(A), std::nullopt);
    history.Jumped(A);  // A -> B
    history.Jumped(B);  // B -> C, in another document
    EXPECT_EQ(history.Back(C), B);
    EXPECT_EQ(history.Back(B), A);
    EXPECT_EQ(history.Back(A), std::nullopt);
    EXPECT_EQ(history.Forward(A), B);
    EXPECT_EQ(history.Forward(B), C);
    EXPECT_EQ(history.Forward(C), std::nullopt);
    EXPECT_EQ(history.Back(C), B);
}

TEST(PlaceHistoryTest, AJumpDropsThePlacesAhead) {
    TPlaceHistory history;
    history.Jumped(A);
    history.Jumped(B);
    EXPECT_EQ(history.Back(C), B);
    history.Jumped(B);  // from B elsewhere, to D
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.Back(D), B);
    EXPECT_EQ(history.Back(B), A);
}

TEST(PlaceHistoryTest, StepsThatWouldGoNowhereAreLeftOut) {
    TPlaceHistory history;
    history.Jumped(A);
    history.Jumped(A);  // a definition under the caret: the same place twice
    EXPECT_EQ(history.Back(B), A);
    EXPECT_FALSE(history.CanGoBack());
    // Back from the place it would go to goes on to the one before.
    history.Jumped(C);
    history.Jumped(D);
    EXPECT_EQ(history.Back(D), C);
}

TEST(PlaceHistoryTest, AClosedDocumentsPlacesGoAndTheOldestFallOff) {
    TPlaceHistory history;
    history.Jumped(A);
    history.Jumped(C);
    history.Jumped(B);
    history.Forget(2);
    EXPECT_EQ(history.Back(D), B);
    EXPECT_EQ(history.Back(B), A);

    TPlaceHistory full;
    for (int i = 0; i < static_cast<int>(TPlaceHistory::kMostPlaces) + 5; ++i) full.Jumped({1, i, 0});
    int steps = 0;
    TPlace at{9, 0, 0};
    while (const std::optional<TPlace> place = full.Back(at)) {
        at = *place;
        ++steps;
    }
    EXPECT_EQ(steps, static_cast<int>(TPlaceHistory::kMostPlaces));
    EXPECT_EQ(at.Line, 5);
}

} // namespace korvel
