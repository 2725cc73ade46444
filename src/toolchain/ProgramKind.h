// Whether a source becomes a .COM or an .EXE program. A tiny-model source, one that starts its
// code at offset 100h (`org 100h`), becomes a .COM file, linked with TLINK's /t; every other
// source becomes an .EXE. A comment "; korvel: com" or "; korvel: exe" anywhere in the source
// decides instead (the first one counts), for the sources the rule reads wrongly.
#pragma once

#include <string_view>

namespace korvel {

enum class TProgramKind { Com, Exe };

struct TProgramKindChoice {
    TProgramKind Kind = TProgramKind::Exe;
    bool Forced = false; // chosen by a "korvel:" comment
};

// `source` is the document's bytes.
TProgramKindChoice ChooseProgramKind(std::string_view source);

// "COM" or "EXE".
std::string_view ProgramExtension(TProgramKind kind);

} // namespace korvel
