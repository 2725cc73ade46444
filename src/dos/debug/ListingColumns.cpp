#include "ListingColumns.h"

#include "ReportText.h"

namespace korvel::debuginfo {

namespace {

constexpr size_t PrefixColumns = 8;  // depth and line number, then the tab to column 8
constexpr size_t SourceGap = 3;      // blanks that part the code from the source text

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

void AppendValue(std::vector<TListedByte>& bytes, uint32_t value, int size, bool fixed) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(fixed ? static_cast<TListedByte>((value >> (8 * i)) & 0xFF) : UnfixedByte);
    }
}

// One group of the code field into `bytes`; false when it is not code.
bool ReadGroup(std::string_view group, std::vector<TListedByte>& bytes) {
    if (group == "??" || group == "????" || group == "????????") {
        AppendValue(bytes, 0, static_cast<int>(group.size() / 2), false);
        return true;
    }
    // A prefix byte shown apart from its instruction: "26:" (segment override), "F3/" (REP).
    if (group.size() == 3 && (group[2] == ':' || group[2] == '/' || group[2] == '|')) {
        const auto value = ParseHex(group.substr(0, 2));
        if (!value) return false;
        AppendValue(bytes, *value, 1, true);
        return true;
    }
    // N*(X): X repeated N times.
    const size_t star = group.find("*(");
    if (star != std::string_view::npos && group.back() == ')') {
        const auto count = ParseHex(group.substr(0, star));
        std::vector<TListedByte> element;
        if (!count || *count > 0x100000 || !ReadGroup(group.substr(star + 2, group.size() - star - 3), element)) {
            return false;
        }
        for (uint32_t i = 0; i < *count; ++i) bytes.insert(bytes.end(), element.begin(), element.end());
        return true;
    }
    for (const size_t digits : {size_t{8}, size_t{4}, size_t{2}}) {
        if (group.size() < digits) continue;
        const auto value = ParseHex(group.substr(0, digits));
        if (!value) continue;
        const std::string_view marks = group.substr(digits);
        bool letters = true;
        for (const char c : marks) letters = letters && IsLowerLetter(c);
        if (!letters || (digits == 2 && !marks.empty())) continue;
        AppendValue(bytes, *value, static_cast<int>(digits / 2), marks.empty());
        return true;
    }
    return false;
}

// Reads the code field from `from` in the expanded line; gives where the source text starts.
size_t ReadCode(const std::string& line, size_t from, TListingColumns& columns, bool anyFirstGap) {
    size_t pos = from;
    bool first = true;
    while (pos < line.size()) {
        size_t start = pos;
        while (start < line.size() && line[start] == ' ') ++start;
        if (start == line.size()) return start;
        if (!(first && anyFirstGap) && start - pos >= SourceGap) return start;
        size_t end = start;
        while (end < line.size() && line[end] != ' ') ++end;
        std::string_view group(line.data() + start, end - start);
        if (group == "+") {
            columns.Continued = true;
            pos = end;
            first = false;
            continue;
        }
        if (group.size() > 1 && group.back() == '+') {
            columns.Continued = true;
            group.remove_suffix(1);
        }
        if (!ReadGroup(group, columns.Bytes)) {
            // Text right after the code with no gap: code in a form this reader does not know.
            if (first) return start;
            columns.BytesKnown = false;
            return start;
        }
        pos = end;
        first = false;
    }
    return pos;
}

} // namespace

void ReadCodeField(std::string_view field, TListingColumns& columns) {
    const std::string line = ExpandTabs(field);
    const size_t textStart = ReadCode(line, 0, columns, true);
    if (!TrimBlanks(std::string_view(line).substr(textStart)).empty()) columns.BytesKnown = false;
}

std::optional<TListingColumns> ParseListingColumns(std::string_view raw) {
    const std::string line = ExpandTabs(raw);
    const std::string_view view(line);
    const std::string_view prefix = view.substr(0, PrefixColumns);
    if (line.size() > PrefixColumns && line[PrefixColumns - 1] != ' ') return std::nullopt;
    const auto words = SplitWords(prefix);
    if (words.empty() || words.size() > 2) return std::nullopt;
    TListingColumns columns;
    const auto number = ParseDecimal(words.back());
    if (!number) return std::nullopt;
    columns.Number = *number;
    if (words.size() == 2) {
        const auto depth = ParseDecimal(words.front());
        if (!depth || *depth > 99) return std::nullopt;
        columns.Depth = static_cast<int>(*depth);
    }
    if (line.size() <= PrefixColumns) return columns;

    columns.Rest = line.substr(PrefixColumns);

    // The offset: four or eight digits at column 8, or four right-aligned in eight columns.
    size_t pos = PrefixColumns;
    size_t blanks = 0;
    while (pos < line.size() && line[pos] == ' ' && blanks < 4) {
        ++pos;
        ++blanks;
    }
    size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string_view field = view.substr(pos, end - pos);
    if ((field.size() == 4 || (field.size() == 8 && blanks == 0)) && ParseHex(field)) {
        columns.Offset = ParseHex(field);
        const size_t textStart = ReadCode(line, end, columns, false);
        columns.Text = std::string(TrimBlanks(view.substr(textStart)));
        return columns;
    }
    std::string_view rest = TrimBlanks(view.substr(PrefixColumns));
    if (!rest.empty() && rest.front() == '=') {
        // An equate: "=VALUE" (or "= VALUE"), then the source text.
        rest = TrimBlanks(rest.substr(1));
        size_t valueEnd = 0;
        while (valueEnd < rest.size() && !IsBlank(rest[valueEnd])) ++valueEnd;
        rest = TrimBlanks(rest.substr(valueEnd));
    }
    columns.Text = std::string(rest);
    return columns;
}

} // namespace korvel::debuginfo
