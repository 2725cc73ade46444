// The language reference as the window's help uses it: read from its folder at first use (a
// hover, F1, a completion list, the help panel shown), never at start-up, and then shared by
// every page and the help panel for as long as the window lives.
#pragma once

#include "Reference.h"

#include <functional>
#include <optional>
#include <string>

namespace korvel {

class TReferenceLibrary {
public:
    // `folder` is found when the reference is first needed, as the other data files are.
    explicit TReferenceLibrary(std::function<std::string()> folder);
    TReferenceLibrary(const TReferenceLibrary&) = delete;
    TReferenceLibrary& operator=(const TReferenceLibrary&) = delete;

    // The reference, read at the first call. Problems in its files leave out only what they
    // touch; they are in Reference().Errors(), which the help panel's first page lists (a
    // message at the first tip or list would take the user's eyes off their typing).
    const TReference& Reference();
    bool Loaded() const { return reference_.has_value(); }

private:
    std::function<std::string()> folder_;
    std::optional<TReference> reference_;
};

} // namespace korvel
