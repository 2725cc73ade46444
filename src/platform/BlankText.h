// Blanks as source lines, settings and the tools' messages have them: the space and the tab. Both
// are single bytes in every encoding the program reads, so text is looked at byte by byte.
#pragma once

#include <string_view>

namespace korvel {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline bool IsAllBlank(std::string_view text) {
    for (const char c : text) {
        if (!IsBlank(c)) return false;
    }
    return true;
}

inline std::string_view TrimBlanksStart(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

inline std::string_view TrimBlanks(std::string_view text) {
    text = TrimBlanksStart(text);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace korvel
