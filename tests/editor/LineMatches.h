// What a matcher finds in one line, as a list to compare in tests.
#pragma once

#include "TextSearch.h"

#include <string_view>
#include <vector>

namespace korvel::test {

inline std::vector<TLineMatch> Matches(const ILineMatcher& matcher, std::string_view line) {
    std::vector<TLineMatch> matches;
    matcher.FindInLine(line, matches);
    return matches;
}

} // namespace korvel::test
