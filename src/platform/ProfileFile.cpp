#include "ProfileFile.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "FileIO.h"
#include "IntegerParsing.h"

#include <exception>

namespace korvel {

namespace {

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

TProfileFile::TProfileFile(const std::string& path) : path_(path) {
    std::string text;
    try {
        text = ReadFileBytes(path);
    } catch (const std::exception&) {
        return; // a missing or unreadable profile gives every default
    }
    Parse(text);
}

TProfileFile TProfileFile::FromText(std::string_view text) {
    TProfileFile profile;
    profile.Parse(text);
    return profile;
}

void TProfileFile::Parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // UTF-8 byte-order mark
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
        pos = end + 1;

        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            const std::string_view name = TrimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            current = &sections_.emplace_back(Section{std::string(name), {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos) continue;
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string_view value = Unquote(TrimBlanks(line.substr(equals + 1)));
        if (value.size() > MaxValueLength) value = value.substr(0, MaxValueLength);
        current->Entries.push_back(Entry{std::string(key), std::string(value)});
    }
}

const std::string* TProfileFile::FindValue(std::string_view section, std::string_view key) const {
    for (const Section& candidate : sections_) {
        if (!EqualsIgnoringCase(candidate.Name, section)) continue;
        for (const Entry& entry : candidate.Entries) {
            if (EqualsIgnoringCase(entry.Key, key)) return &entry.Value;
        }
        return nullptr; // only the first section of a name is looked at
    }
    return nullptr;
}

std::string TProfileFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const std::string* value = FindValue(section, key);
    return value != nullptr ? *value : std::string(defaultValue);
}

int32_t TProfileFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
    const std::string* value = FindValue(section, key);
    if (value == nullptr) return defaultValue;
    return ParseInteger32(*value).value_or(defaultValue);
}

bool TProfileFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

} // namespace korvel
