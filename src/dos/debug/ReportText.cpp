#include "ReportText.h"

#include "AsciiCase.h"

namespace korvel::debuginfo {

namespace {
std::optional<uint32_t> ParseDigits(std::string_view digits, uint32_t base, size_t maxDigits) {
    if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (base == 16 && AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F') {
            digit = static_cast<uint32_t>(AsciiUpper(c) - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}
} // namespace

std::string ExpandTabs(std::string_view line) {
    std::string expanded;
    expanded.reserve(line.size() + 16);
    for (const char c : line) {
        if (c == '\t') {
            expanded.append(8 - expanded.size() % 8, ' ');
        } else {
            expanded += c;
        }
    }
    return expanded;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<uint32_t> ParseHex(std::string_view digits) { return ParseDigits(digits, 16, 8); }

std::optional<uint32_t> ParseDecimal(std::string_view digits) { return ParseDigits(digits, 10, 9); }

std::optional<THexPair> ParseHexPair(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto first = ParseHex(text.substr(0, colon));
    const auto second = ParseHex(text.substr(colon + 1));
    if (!first || !second) return std::nullopt;
    return THexPair{*first, *second};
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

} // namespace korvel::debuginfo
