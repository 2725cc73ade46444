// A document together with the files it includes, as the assembler sees them: what each file
// defines is seen from all of them. The queries the editor needs are answered here: the
// definition a name stands for, its references, the outline, the names in scope, renaming.
//
// Names are compared as TASM compares them when the build runs it (without /ml): letter case
// ignored. Scopes are TASM's: a MACRO's parameters and LOCAL names belong to its body; local
// symbols (LOCALS, "@@name") belong to their procedure, or outside procedures to the stretch
// between two ordinary labels; in Ideal mode, fields belong to their structure and are reached
// after a dot only; every other name belongs to the whole program. Without LOCALS, local
// symbols are on in Ideal mode and off in MASM mode.
//
// Threading: a TProgram never changes once assembled, so its queries may run on any thread, as
// long as the files' Text sources may be read there (the texts of INCLUDE files may; an open
// document's text is the caller's).
#pragma once

#include "ProgramFile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A place in the program: a file (an index into Files()), a line, and the name's bytes there.
struct TSourcePlace {
    int File = 0;
    int Line = 0;
    int Column = 0;
    int Length = 0;

    auto operator<=>(const TSourcePlace&) const = default;
};

// A definition of a name.
struct TSymbol {
    TSourcePlace Place;
    TSymbolKind Kind = TSymbolKind::Label;
    std::string Name;  // as written there
};

// Where a name stands for a symbol. (Not "TReference": that is the language reference, and one
// program may hold both.)
struct TNameOccurrence {
    TSourcePlace Place;
    bool Definition = false;  // the occurrence defines the name (or declares it: EXTRN)
};

struct TOutlineEntry {
    TSymbolKind Kind = TSymbolKind::Label;
    std::string Name;
    int Line = 0;
    int Column = 0;
};

// A name that may be typed at a place, for completion.
struct TScopeName {
    std::string Name;
    TSymbolKind Kind = TSymbolKind::Label;
    std::string Hint;  // the definition's line, trimmed: "print_num proc near ; AX in decimal"
    TSourcePlace Place;
};

struct TIncludeProblem {
    enum class TKind : uint8_t {
        Missing,     // no file of that name beside the document
        Unreadable,  // found but cannot be read
        Cycle,       // includes a file that is including it
    };
    TKind Kind = TKind::Missing;
    TSourcePlace Place;  // the INCLUDE's file name
    std::string Name;
};

struct TUnresolvedUse {
    TSourcePlace Place;
    std::string Name;
    bool InMacroBody = false;  // may name what only an expansion defines
};

enum class TRenameRefusal : uint8_t {
    None,
    NotAName,        // no name at the place
    NotDefined,      // the name has no definition in the program to rename
    NotRenamable,    // .CODE and the like
    InvalidName,     // not spelled as a TASM name
    Register,
    Instruction,
    Directive,       // a directive, operator or predefined symbol
    LocalPrefix,     // a local symbol must keep the LOCALS prefix, and another must not take it
    NameTaken,       // another name of the same scope
    SharedField,     // the field name belongs to several structures
};

struct TTextEdit {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    std::string Text;
};

struct TFileEdits {
    int File = 0;
    std::vector<TTextEdit> Edits;  // from the last place in the file to the first
};

// The state an INCLUDE file starts in: the state of the line that includes it, since the
// assembler reads the file in that line's place (LOCALS at the top of a program holds in the
// files it includes).
struct TFileStart {
    bool Ideal = false;
    std::optional<TLocalsState> Locals;  // nullopt: as the mode decides
};

struct TRenamePlan {
    TRenameRefusal Refusal = TRenameRefusal::None;
    std::vector<TFileEdits> Files;  // empty when refused
};

class TProgram {
public:
    // The program of `root`: its INCLUDE files are found beside it (FindIncludeFile) and taken
    // from `includes`, transitively, each file once, in the order the assembler meets them.
    static TProgram Assemble(std::shared_ptr<const TProgramFile> root, IIncludeSource& includes);

    // Files()[0] is the root.
    const std::vector<std::shared_ptr<const TProgramFile>>& Files() const { return files_; }
    const std::vector<TIncludeProblem>& IncludeProblems() const { return problems_; }
    // The file of `path` in the program, -1 when it is not part of it.
    int FileOf(const std::string& path) const;

    // The occurrence of a name the caret at (`line`, `column`) of `file` touches.
    std::optional<TIndexItem> NameAt(int file, int line, int column) const;
    // What the name at the caret stands for: its definitions, real ones first (an EXTRN last),
    // each file in order. A definition under the caret gives itself. Empty for no definition.
    std::vector<TSymbol> DefinitionsAt(int file, int line, int column) const;
    // The definitions `name` stands for when written on `line` of `file`.
    std::vector<TSymbol> DefinitionsOf(std::string_view name, int file, int line) const;
    // Every occurrence of the name `symbol` defines that stands for it, definitions included,
    // by file and place. For a name defined more than once (EXTRN and the procedure, "x = 1"
    // and "x = 2"), all of them.
    std::vector<TNameOccurrence> ReferencesOf(const TSymbol& symbol) const;

    // The definitions of `file` in the order of their lines (parameters and other names of a
    // macro body or a procedure's arguments left out).
    std::vector<TOutlineEntry> Outline(int file) const;
    // The names that can be written on `line` of `file` and start with `prefix` (letter case
    // ignored), each once: those of the enclosing macros (innermost first, by name), the local
    // symbols of the scope, then the program's names in the order of their definitions.
    std::vector<TScopeName> NamesInScope(int file, int line, std::string_view prefix) const;
    // Uses in `file` that stand for no definition.
    std::vector<TUnresolvedUse> UnresolvedUses(int file) const;

    // Whether the name at the caret may become `newName`, and the edits that make it so.
    TRenamePlan PlanRename(int file, int line, int column, std::string_view newName) const;

private:
    friend class TResolver;

    std::vector<std::shared_ptr<const TProgramFile>> files_;
    std::vector<std::shared_ptr<const TDocumentStructure>> structures_;
    std::vector<TFileStart> starts_;
    std::vector<TIncludeProblem> problems_;
};

} // namespace korvel
