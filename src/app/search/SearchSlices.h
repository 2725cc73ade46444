// How the find bar's long work runs: in steps of a bounded number of bytes (TextSearch.h), one step
// at once when a key starts it, then in slices between the window's events.
#pragma once

#include "TextSearch.h"

#include <QElapsedTimer>

namespace korvel {

// The longest a slice of searching or counting keeps the user interface waiting, give or take a
// step (SearchStepBytes).
constexpr int SliceMilliseconds = 8;

// Runs `work` (a TSearchRun or a TMatchCount) on for one step, or for a slice of steps.
template <typename TWork>
void RunSlice(TWork& work, bool singleStep) {
    if (singleStep) {
        work.Advance(SearchStepBytes);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (!work.Advance(SearchStepBytes) && clock.elapsed() < SliceMilliseconds) {}
}

} // namespace korvel
