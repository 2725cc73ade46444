// A change of a text's lines as the index takes it: `Removed` lines from `First` on gave way to
// `Inserted` new lines (a line typed in is {line, 1, 1}; a pasted block {line, 1, n}).
#pragma once

namespace korvel {

struct TLineRangeEdit {
    int First = 0;
    int Removed = 0;
    int Inserted = 0;

    bool operator==(const TLineRangeEdit&) const = default;
};

// One edit that does what `earlier` and then `later` did (`later` in the lines as `earlier` left
// them): the lines between the two count as replaced. So the edits made while a worker builds an
// index are replayed on its result as one.
constexpr TLineRangeEdit CombineLineEdits(const TLineRangeEdit& earlier, const TLineRangeEdit& later) {
    const int first = earlier.First < later.First ? earlier.First : later.First;
    // The end of the changed lines in the text between the two edits.
    const int earlierEnd = earlier.First + earlier.Inserted;
    const int laterEnd = later.First + later.Removed;
    const int end = earlierEnd > laterEnd ? earlierEnd : laterEnd;
    return {first, end - earlier.Inserted + earlier.Removed - first, end - later.Removed + later.Inserted - first};
}

} // namespace korvel
