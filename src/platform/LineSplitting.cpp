#include "LineSplitting.h"

namespace korvel {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t lineStart = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.substr(lineStart, pos - lineStart));
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        lineStart = pos + 1;
    }
    lines.push_back(text.substr(lineStart));
    return lines;
}

std::vector<std::string> StringListFromText(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.back().empty()) lines.pop_back();
    return {lines.begin(), lines.end()};
}

std::string TextFromStringList(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace korvel
