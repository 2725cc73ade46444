#include "RestoredNames.h"

#include <algorithm>
#include <set>

namespace korvel {

namespace {

constexpr std::string_view UntitledPrefix = "Untitled ";

std::string UntitledName(int number) { return std::string(UntitledPrefix) + std::to_string(number); }

} // namespace

int UntitledNumberOf(std::string_view name) {
    if (name.substr(0, UntitledPrefix.size()) != UntitledPrefix) return 0;
    const std::string_view digits = name.substr(UntitledPrefix.size());
    // As New writes them: no sign, no leading zero, and within an int.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') return 0;
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

TRestoredNames NameRestoredDocuments(const std::vector<TRestoredCopyName>& copies,
                                     const std::vector<std::string>& openNames, int untitledCount) {
    TRestoredNames result;
    result.Highest = std::max(untitledCount, 0);
    std::set<int> taken;
    const auto take = [&](int number) {
        result.Highest = std::max(result.Highest, number);
        return taken.insert(number).second;
    };
    for (const std::string& name : openNames) {
        if (const int number = UntitledNumberOf(name)) take(number);
    }
    // A document with a file name keeps its name whatever it is; its number is in use.
    for (const TRestoredCopyName& copy : copies) {
        if (copy.HasFileName) {
            if (const int number = UntitledNumberOf(copy.Name)) take(number);
        }
    }
    // The others keep free numbers first, so that a number is moved only when it must be.
    std::vector<size_t> renumbered;
    for (size_t index = 0; index < copies.size(); ++index) {
        result.Names.push_back(copies[index].Name);
        if (copies[index].HasFileName) continue;
        const int number = UntitledNumberOf(copies[index].Name);
        if (number != 0 && !take(number)) renumbered.push_back(index);
    }
    for (const size_t index : renumbered) result.Names[index] = UntitledName(++result.Highest);
    return result;
}

} // namespace korvel
