// A window's catalogue of interface texts: for each component and text property one text per
// language, and a string table that code looks texts up in by key. Plain data and lookups; the
// translator component applies the texts to the window's widgets.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// "Unknown language '<name>'"
class TUnknownLanguageError : public std::runtime_error {
public:
    explicit TUnknownLanguageError(std::string_view language);
};

// A catalogue that contradicts itself (a programming error in the built-in tables).
class TCatalogueError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Texts are UTF-8. An entry with a single text has that text in every language.
struct TCatalogueEntry {
    std::string Component; // the component's name; the window's own name for the window
    std::string Property;  // "Caption", "Hint", "Panels[0].Text", "Filter", ...
    std::vector<std::string> Texts;
};

struct TStringTableEntry {
    std::string Key;
    std::vector<std::string> Texts;
};

class TCatalogue {
public:
    // Throws TCatalogueError when the tables contradict themselves: no language or a language
    // twice, a current language that is not one of them, an entry whose number of texts is
    // neither one nor the number of languages, a component property or a key given twice.
    TCatalogue(std::vector<std::string> languages, std::string_view currentLanguage,
               std::vector<TCatalogueEntry> entries, std::vector<TStringTableEntry> strings);

    const std::vector<std::string>& Languages() const { return languages_; }
    // The language the catalogue itself starts in.
    size_t DesignLanguage() const { return designLanguage_; }

    // The index of `name`, compared exactly, letter case included.
    std::optional<size_t> FindLanguage(std::string_view name) const;
    // Same, but an unknown name throws TUnknownLanguageError.
    size_t RequireLanguage(std::string_view name) const;

    const std::vector<TCatalogueEntry>& Entries() const { return entries_; }
    const std::string& Text(const TCatalogueEntry& entry, size_t language) const;

    // The string-table text of `key`; a missing key gives "[" + key + "]".
    std::string LookupString(std::string_view key, size_t language) const;

private:
    std::vector<std::string> languages_;
    size_t designLanguage_ = 0;
    std::vector<TCatalogueEntry> entries_;
    std::vector<TStringTableEntry> strings_;
};

} // namespace korvel
