// The template library: named blocks of assembler text read from "./Templates", each a pair of a
// description file (<base>.ini, descriptions keyed by interface language) and a text file
// (<base>.txt), listed in the templates panel and appended to the active document. A text file's
// encoding is detected as a document's is, so that a template written in CP866 for DOS and one
// written in UTF-8 both go into a document as the characters they show.
#pragma once

#include "TextCodec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TTextLines;

struct RTemplate {
    std::string Description;        // shown in the templates list; bytes as in the .ini file
    std::vector<std::string> Lines; // the text, a line an entry, bytes as in the .txt file
    TTextEncoding Encoding = TTextEncoding::Utf8;  // the text's, detected as a document's is
};

class TTemplatesManager {
public:
    // Fills the library anew from "<folder>*.ini" ("./Templates/", relative to the working
    // directory, unless the caller found the folder elsewhere), in name order (ASCII letter case
    // ignored). Directories are skipped; every other entry <base>.ini is a template when
    // "<folder><base>.txt" is a regular file. Its description is the `language`
    // key ("English" or "Russian") of section "Description" in <base>.ini, else that key of section
    // "Main", else "Error"; a key present with an empty value gives an empty description.
    //
    // A text file that exists but cannot be read stops the load with FileOpenError; the templates
    // read before it stay in the library and Count() counts them, so a caller that fills its list
    // after the error still lists exactly the templates it can append.
    void LoadTemplates(std::string_view language, const std::string& folder = "./Templates/");

    int32_t Count() const;
    const std::vector<RTemplate>& Entries() const { return entries_; }

    // Clears `items`, then adds the description of every template, first to last.
    void FillList(std::vector<std::string>& items) const;

    // Appends the lines of template `index` after the last line of `lines` (an editor's text), in
    // one update that records no undo step; the editor rescans and repaints the new lines. An
    // index outside 0 to Count() - 1 appends nothing. The lines go in in the text's encoding: as
    // they are when the template has that encoding, else read in the template's and written in
    // the text's. A character the text's encoding cannot hold throws
    // TUnencodableCharacterError, and nothing is appended.
    void AppendTemplate(int32_t index, TTextLines& lines) const;

    // The part of `fileName` after its last backslash (all of it when it has none); without
    // `keepExtension`, less the text from its last "." on, unless that leaves nothing (no ".", or
    // only a leading one: ".ini" stays ".ini"). Only backslashes separate folders here.
    static std::string ExtractNamePart(std::string_view fileName, bool keepExtension);

private:
    std::vector<RTemplate> entries_;
};

} // namespace korvel
