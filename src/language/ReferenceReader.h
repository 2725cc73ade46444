// The reader of reference files (*.ref): UTF-8 text, one entry after another, each a header line
// in brackets and then one "key: value" line per fact or text. The README's "The reference"
// section describes the format for the people who extend it; in short:
//
//     # a comment
//     [instruction JE JZ]          kind, then the words the entry explains
//     cpu: 8086
//     flags: none
//     form: rel8
//     example: je equal
//     title.en: Jump if equal       a text has one key per language
//     title.ru: Переход, если равно
//     text.en: A text may go on
//       on lines that start with a blank.
//
//     [service 21h AH=09h]          a service: interrupt, then AH (or AX)
//
// A problem is reported with the file and line and leaves out only the entry it is in, so that a
// teacher sees every mistake of a file at once and the student still gets the other entries.
#pragma once

#include "ReferenceEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A problem in the reference data.
struct TReferenceError {
    std::string File;
    size_t Line = 0; // from 1; 0 when the problem is the whole file's
    std::string Message;
    // "File:Line: Message", or "File: Message" for the whole file.
    std::string Text() const;
};

// Reads one file's text, named `fileName` in the entries and the messages. Appends every entry
// without a problem to `entries` and every problem to `errors`.
void ReadReferenceText(std::string_view text, const std::string& fileName, std::vector<TReferenceEntry>& entries,
                       std::vector<TReferenceError>& errors);

} // namespace korvel
