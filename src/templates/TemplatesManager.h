// The template library: named blocks of assembler text read from "./Templates", each a pair of a
// description file (<base>.ini, descriptions keyed by interface language) and a text file
// (<base>.txt), listed in the templates panel and appended to the active document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct RTemplate {
    std::string Description;        // shown in the templates list; bytes as in the .ini file
    std::vector<std::string> Lines; // the text, a line an entry, bytes as in the .txt file
};

class TTemplatesManager {
public:
    // Fills this (new, empty) library from "./Templates/*.ini", relative to the working directory,
    // with the descriptions in `language` ("English" or "Russian"). A text file that exists but
    // cannot be read stops the load with FileOpenError; the templates read before it stay in the
    // library and Count() counts them.
    void LoadTemplates(std::string_view language);

    int32_t Count() const;
    const std::vector<RTemplate>& Entries() const { return entries_; }

    // Clears `items`, then adds the description of every template, first to last.
    void FillList(std::vector<std::string>& items) const;

    // The part of `fileName` after its last backslash; without `keepExtension`, less the text from
    // its last "." on, unless that leaves nothing.
    static std::string ExtractNamePart(std::string_view fileName, bool keepExtension);

private:
    std::vector<RTemplate> entries_;
};

} // namespace korvel
