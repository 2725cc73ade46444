// Reading of profile (INI) files with the semantics that settings and template descriptions rely
// on: section and key names match without regard to ASCII letter case, blanks around names and
// values are trimmed, a value in matching single or double quotes loses them, and values are cut
// to MaxValueLength bytes. The first section of a name, and the first key of a name in it, win.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TProfileFile {
public:
    static constexpr size_t MaxValueLength = 2047;

    // Reads the file once. A missing or unreadable file is no error: it reads as empty, so every
    // read gives its default.
    explicit TProfileFile(const std::string& path);

    // Builds from text already in memory (bytes in the file's own code page).
    static TProfileFile FromText(std::string_view text);

    const std::string& Path() const { return path_; }

    // The value, or `defaultValue` when the section or the key is missing. An empty value that is
    // present is returned as empty.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // The value read as an integer (decimal, or hexadecimal after "$" or "0x"); a missing entry or
    // one that is not a number gives `defaultValue`.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;

    // The integer value taken as a truth value: non-zero is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

private:
    struct Entry {
        std::string Key;
        std::string Value;
    };
    struct Section {
        std::string Name;
        std::vector<Entry> Entries;
    };

    TProfileFile() = default;
    void Parse(std::string_view text);
    const std::string* FindValue(std::string_view section, std::string_view key) const;

    std::string path_;
    std::vector<Section> sections_;
};

} // namespace korvel
