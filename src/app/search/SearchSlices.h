// How the find bar's long work runs: in steps of a bounded number of bytes (TextSearch.h), one step
// at once when a key starts it, then in slices between the window's events.
#pragma once

#include <QElapsedTimer>

#include <cstdint>

namespace korvel {

// The longest a slice of searching or counting keeps the user interface waiting (give or take a
// step), and the bytes of a step: what a key that starts a search waits for at most.
constexpr int SliceMilliseconds = 8;
constexpr int64_t BytesPerStep = 256 * 1024;

// Runs `work` (a TSearchRun or a TMatchCount) on for one step, or for a slice of steps.
template <typename TWork>
void RunSlice(TWork& work, bool singleStep) {
    if (singleStep) {
        work.Advance(BytesPerStep);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (!work.Advance(BytesPerStep) && clock.elapsed() < SliceMilliseconds) {}
}

} // namespace korvel
