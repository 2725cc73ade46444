#include "Catalogue.h"

#include <algorithm>
#include <set>
#include <utility>

namespace korvel {

TUnknownLanguageError::TUnknownLanguageError(std::string_view language)
    : std::runtime_error("Unknown language '" + std::string(language) + "'") {}

namespace {

void RequireTextCount(size_t texts, size_t languages, const std::string& what) {
    if (texts != 1 && texts != languages) {
        throw TCatalogueError(what + " has " + std::to_string(texts) + " texts for " + std::to_string(languages) +
                              " languages");
    }
}

const std::string& TextIn(const std::vector<std::string>& texts, size_t language) {
    return texts.size() == 1 ? texts.front() : texts.at(language);
}

} // namespace

TCatalogue::TCatalogue(std::vector<std::string> languages, std::string_view currentLanguage,
                       std::vector<TCatalogueEntry> entries, std::vector<TStringTableEntry> strings)
    : languages_(std::move(languages)), entries_(std::move(entries)), strings_(std::move(strings)) {
    if (languages_.empty()) throw TCatalogueError("a catalogue needs a language");
    if (std::set<std::string>(languages_.begin(), languages_.end()).size() != languages_.size()) {
        throw TCatalogueError("a language is listed twice");
    }
    const std::optional<size_t> current = FindLanguage(currentLanguage);
    if (!current) throw TCatalogueError("current language '" + std::string(currentLanguage) + "' is not listed");
    designLanguage_ = *current;

    std::set<std::pair<std::string, std::string>> properties;
    for (const TCatalogueEntry& entry : entries_) {
        const std::string what = entry.Component + "." + entry.Property;
        RequireTextCount(entry.Texts.size(), languages_.size(), what);
        if (!properties.emplace(entry.Component, entry.Property).second) {
            throw TCatalogueError(what + " is listed twice");
        }
    }
    std::set<std::string> keys;
    for (const TStringTableEntry& entry : strings_) {
        RequireTextCount(entry.Texts.size(), languages_.size(), "string " + entry.Key);
        if (!keys.insert(entry.Key).second) throw TCatalogueError("string " + entry.Key + " is listed twice");
    }
}

std::optional<size_t> TCatalogue::FindLanguage(std::string_view name) const {
    const auto found = std::find(languages_.begin(), languages_.end(), name);
    if (found == languages_.end()) return std::nullopt;
    return static_cast<size_t>(found - languages_.begin());
}

size_t TCatalogue::RequireLanguage(std::string_view name) const {
    const std::optional<size_t> language = FindLanguage(name);
    if (!language) throw TUnknownLanguageError(name);
    return *language;
}

const std::string& TCatalogue::Text(const TCatalogueEntry& entry, size_t language) const {
    return TextIn(entry.Texts, language);
}

std::string TCatalogue::LookupString(std::string_view key, size_t language) const {
    for (const TStringTableEntry& entry : strings_) {
        if (entry.Key == key) return TextIn(entry.Texts, language);
    }
    return "[" + std::string(key) + "]";
}

} // namespace korvel
