#include "ShortNames.h"

#include "AsciiCase.h"
#include "DosNames.h"

namespace korvel {

namespace {

constexpr size_t BaseLength = 8;
constexpr size_t ExtensionLength = 3;

bool IsShortNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The characters of `part` a short name keeps, upper-cased, and whether that lost nothing.
std::string Kept(std::string_view part, size_t room, bool& whole) {
    std::string kept;
    whole = part.size() <= room;
    for (const char c : part) {
        if (!IsShortNameCharacter(c)) {
            whole = false;
        } else if (kept.size() < room) {
            kept += AsciiUpper(c);
        }
    }
    return kept;
}

std::string Upper(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

} // namespace

TShortNameTable::TShortNameTable(const std::vector<std::string>& taken) {
    for (const std::string& name : taken) taken_.insert(Upper(name));
}

bool TShortNameTable::IsFree(const std::string& name) const { return taken_.count(name) == 0; }

std::string TShortNameTable::Give(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot != 0;
    bool wholeBase = false;
    bool wholeExtension = true;
    const std::string base = Kept(hasExtension ? fileName.substr(0, dot) : fileName, BaseLength, wholeBase);
    const std::string extension = hasExtension ? Kept(fileName.substr(dot + 1), ExtensionLength, wholeExtension) : "";
    const std::string suffix = extension.empty() ? std::string() : "." + extension;

    std::string name = base + suffix;
    if (base.empty() || !wholeBase || !wholeExtension || IsDosDeviceName(base) || !IsFree(name)) {
        // The first letters and "~N": never a device, and a number free in the folder.
        const std::string stem = base.empty() ? std::string("INC") : base;
        for (unsigned number = 1;; ++number) {
            const std::string tail = "~" + std::to_string(number);
            name = stem.substr(0, BaseLength - tail.size()) + tail + suffix;
            if (IsFree(name)) break;
        }
    }
    taken_.insert(name);
    return name;
}

} // namespace korvel
