// The fixed table of element names of rules files, looked up ignoring ASCII letter case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvel {

// In the table's order, which is sorted ignoring letter case.
enum class TTagName : uint8_t {
    AnyTerm, Attri, Author, Back, CaseSensitive, CloseOnEol, CloseOnTerm, CloseSymbol, Company,
    Copyright, Date, Def, DelimiterChars, Email, FileTypeName, Fore, General, H, History, Info, KW,
    Layout, Name, Num, OpenSymbol, Range, Remark, Revision, S, Sample, Style, Type, UniHighlighter,
    Version, W, Web,
};

inline constexpr std::array<std::string_view, 36> TagNameTexts = {
    "AnyTerm", "Attri", "Author", "Back", "CaseSensitive", "CloseOnEol", "CloseOnTerm", "CloseSymbol", "Company",
    "Copyright", "Date", "Def", "DelimiterChars", "Email", "FileTypeName", "Fore", "General", "H", "History", "Info", "KW",
    "Layout", "Name", "Num", "OpenSymbol", "Range", "Remark", "Revision", "S", "Sample", "Style", "Type", "UniHighlighter",
    "Version", "W", "Web",
};

// The name as the table writes it, whatever case the file used.
constexpr std::string_view TagNameText(TTagName name) {
    return TagNameTexts[static_cast<size_t>(name)];
}

// Compares two names ignoring ASCII letter case: negative, zero or positive.
constexpr int CompareTagNames(std::string_view a, std::string_view b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(upper(a[i]));
        const auto cb = static_cast<unsigned char>(upper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Binary search in the sorted table.
constexpr std::optional<TTagName> FindTagName(std::string_view written) {
    size_t low = 0;
    size_t high = TagNameTexts.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const int order = CompareTagNames(TagNameTexts[middle], written);
        if (order == 0) return static_cast<TTagName>(middle);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

} // namespace korvel
