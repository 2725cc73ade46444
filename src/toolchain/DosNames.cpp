#include "DosNames.h"

#include "AsciiCase.h"
#include "NameLookup.h"
#include "PathParts.h"

#include <utility>
#include <vector>

namespace korvel {

namespace {

bool IsShortNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The name without its last extension; a leading dot alone is no extension.
std::string_view BaseOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::string_view ExtensionOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : fileName.substr(dot + 1);
}

bool IsDosNameCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The base and the extension of a short name, or nullopt when it is none.
std::optional<std::pair<std::string_view, std::string_view>> ShortNameParts(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
    for (const std::string_view part : {base, extension}) {
        for (const char c : part) {
            if (!IsDosNameCharacter(c)) return std::nullopt;
        }
    }
    return std::pair{base, extension};
}

bool HasLowerCase(std::string_view text) {
    for (const char c : text) {
        if (c >= 'a' && c <= 'z') return true;
    }
    return false;
}

// "C:\SRC\IO.INC" as path pieces without the drive: {"SRC", "IO.INC"}.
std::vector<std::string_view> DosPathParts(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '\\' && name[i] != '/') continue;
        if (i > start) parts.push_back(name.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

} // namespace

bool IsDosDeviceName(std::string_view base) {
    constexpr std::string_view Devices[] = {"CON", "NUL", "PRN", "AUX", "CLOCK$", "CONFIG$", "EMMXXXX0", "XMSXXXX0"};
    for (const std::string_view device : Devices) {
        if (EqualsIgnoringCase(base, device)) return true;
    }
    // COM1 to COM9 and LPT1 to LPT9.
    if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
    return EqualsIgnoringCase(base.substr(0, 3), "COM") || EqualsIgnoringCase(base.substr(0, 3), "LPT");
}

std::string ShortDosBaseName(std::string_view fileName) {
    std::string name;
    for (const char c : BaseOf(fileName)) {
        if (name.size() == 8) break;
        if (IsShortNameCharacter(c)) name += AsciiUpper(c);
    }
    if (name.empty()) return "PROGRAM";
    if (IsDosDeviceName(name)) name = name.substr(0, 7) + "_";
    return name;
}

std::optional<std::string> DosFileName(std::string_view name) {
    const auto parts = ShortNameParts(name);
    if (!parts) return std::nullopt;
    std::string result;
    for (const char c : parts->first.substr(0, 8)) result += AsciiUpper(c);
    if (!parts->second.empty()) {
        result += '.';
        for (const char c : parts->second.substr(0, 3)) result += AsciiUpper(c);
    }
    return result;
}

bool IsVisibleDosName(std::string_view name) {
    const auto parts = ShortNameParts(name);
    return parts && parts->first.size() <= 8 && parts->second.size() <= 3 && name.back() != '.';
}

std::string ProductPath(const std::string& documentPath, std::string_view extension) {
    const std::string fileName = FileNameOf(documentPath);
    std::string name(BaseOf(fileName));
    name += '.';
    const std::string_view documentExtension = ExtensionOf(fileName);
    const bool upper = !documentExtension.empty() && !HasLowerCase(documentExtension);
    for (const char c : extension) name += upper ? AsciiUpper(c) : c;
    const std::string folder = FolderOf(documentPath);
    if (std::optional<std::string> existing = FindIgnoringCase(folder, name)) return *existing;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

TDosNameMap::TDosNameMap(std::string documentPath, std::string shortSourceName, std::string folderAlias)
    : documentPath_(std::move(documentPath)), folderAlias_(std::move(folderAlias)) {
    if (!shortSourceName.empty()) shortNames_.emplace_back(std::move(shortSourceName), documentPath_);
}

void TDosNameMap::Add(std::string shortName, std::string path) { shortNames_.emplace_back(std::move(shortName), std::move(path)); }

std::optional<std::string> TDosNameMap::Resolve(std::string_view dosName) const {
    std::vector<std::string_view> parts = DosPathParts(dosName);
    const std::vector<std::string_view> alias = DosPathParts(folderAlias_);
    bool throughAlias = parts.size() > alias.size();
    for (size_t i = 0; throughAlias && i < alias.size(); ++i) throughAlias = EqualsIgnoringCase(parts[i], alias[i]);
    if (throughAlias) parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(alias.size()));
    // "." and ".." are followed by name, and never out of the folder the name starts in: a
    // tool's message must not lead the editor to a file the build did not hand it.
    std::vector<std::string_view> inside;
    for (const std::string_view part : parts) {
        if (part == ".") continue;
        if (part != "..") {
            inside.push_back(part);
        } else if (inside.empty()) {
            return std::nullopt;
        } else {
            inside.pop_back();
        }
    }
    parts = std::move(inside);
    if (parts.empty()) return std::nullopt;
    if (!throughAlias && parts.size() == 1) {
        for (const auto& [shortName, path] : shortNames_) {
            if (EqualsIgnoringCase(parts[0], shortName)) return path;
        }
    }

    std::string path = FolderOf(documentPath_);
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::optional<std::string> found = FindIgnoringCase(path, parts[i], !last);
        if (!found) return std::nullopt;
        path = std::move(*found);
    }
    return path;
}

} // namespace korvel
