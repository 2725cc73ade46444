// The program of a page's text for the help's tips and completion lists, assembled when they ask
// and kept until the text changes, with its INCLUDE files read from beside the document. It
// stands in until the window keeps every document's program up to date as the text is edited;
// meanwhile a text longer than kMostLines gets none, so that no key waits for a whole assembly.
#pragma once

#include "IncludeFiles.h"
#include "Program.h"
#include "ProgramAssists.h"
#include "TextLines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvel {

class TPageProgram {
public:
    // A few milliseconds of assembling at most.
    static constexpr int kMostLines = 5000;

    // `path` gives the document's file (empty for a new one: INCLUDE files are then looked for in
    // the working folder), `version` the text's version; both are asked at every View.
    TPageProgram(const TTextLines& lines, std::function<std::string()> path, std::function<uint64_t()> version);
    TPageProgram(const TPageProgram&) = delete;
    TPageProgram& operator=(const TPageProgram&) = delete;

    // The program of the text as it is now; none for a text too long.
    TProgramView View();

private:
    const TTextLines& lines_;
    std::function<std::string()> path_;
    std::function<uint64_t()> version_;
    TIncludeFiles includes_;
    std::shared_ptr<const TProgram> program_;
    uint64_t programVersion_ = 0;
    std::string programPath_;
};

} // namespace korvel
