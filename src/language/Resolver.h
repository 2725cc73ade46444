// Deciding what an occurrence of a name stands for in a program, as TASM's scopes decide it (see
// Program.h): the enclosing macros first, then the local symbols of the procedure or label
// stretch, then the program's names. A resolver lives for one query and remembers the names it
// looked up, so that a query that resolves many occurrences of one name looks it up once.
#pragma once

#include "Program.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Where a line stands: the blocks around it (outermost first), its LOCALS state, its mode.
struct TLineContext {
    std::vector<int> Blocks;
    TLocalsState Locals;
    bool Ideal = false;
};

// The context of one line of a file that starts in `start`.
TLineContext LineContextAt(const TDocumentIndex& index, const TDocumentStructure& structure, const TFileStart& start,
                           int line);

// The contexts of the lines of one file, line after line, in one pass over its blocks and
// directives: what the outline and the bulk queries walk with.
class TContextSweep {
public:
    TContextSweep(const TDocumentStructure& structure, const TFileStart& start);
    // The context of `line`; lines must come in increasing order.
    const TLineContext& At(int line);

private:
    const TDocumentStructure& structure_;
    size_t nextBlock_ = 0;
    size_t nextLocals_ = 0;
    size_t nextState_ = 0;
    bool anyLocalsSwitch_ = false;
    TFileStart start_;
    TLineContext context_;
};

struct TLineRange {
    int First = 0;
    int Last = -1;
};

class TResolver {
public:
    explicit TResolver(const TProgram& program);

    const TDocumentIndex& Index(int file) const { return program_.files_[static_cast<size_t>(file)]->Index; }
    const TDocumentStructure& Structure(int file) const { return *program_.structures_[static_cast<size_t>(file)]; }
    const TFileStart& Start(int file) const { return program_.starts_[static_cast<size_t>(file)]; }
    TContextSweep Sweep(int file) const { return TContextSweep(Structure(file), Start(file)); }
    TLineContext ContextAt(int file, int line) const;

    // What a definition occurrence defines, its kind refined by where it stands (a local label,
    // a field, a procedure's LOCAL); nullopt when it defines nothing: the macro call of "A B",
    // a label named after a parameter of the macro around it (it is that parameter).
    std::optional<TSymbolKind> DefinitionKind(int file, const TIndexItem& item, const TLineContext& context);
    // Whether a definition of that kind belongs to the whole program.
    bool IsProgramWide(const TIndexItem& item, TSymbolKind kind, const TLineContext& context) const;

    // What an occurrence stands for: a use its definitions, a definition the definitions of its
    // name in its scope (itself among them).
    std::vector<TSymbol> SymbolsOf(int file, const TIndexItem& item, const TLineContext& context);
    // What `name` stands for when used on a line.
    std::vector<TSymbol> Resolve(int file, int line, std::string_view name, TItemRole role, const TLineContext& context);

    // The lines local symbols used on `line` are looked for in.
    TLineRange LocalScope(int file, int line, const TLineContext& context) const;
    // The macro body (a block index) whose parameters and LOCAL names a definition of kind
    // MacroParameter or MacroLocal at `line` belongs to; -1 for none.
    int MacroBodyOf(int file, int line) const;
    // The parameters and LOCAL names of a macro body named `name`.
    std::vector<TSymbol> MacroNames(int file, int block, std::string_view name) const;

    // Every definition of `name` that belongs to the whole program, real ones before EXTRNs.
    const std::vector<TSymbol>& ProgramWideDefinitions(std::string_view name);
    // Every field of that name, of any structure or record.
    const std::vector<TSymbol>& Fields(std::string_view name);
    bool IsTypeName(std::string_view name) const;

    // Looks up every name of the program at once, for the queries that resolve everything.
    void LoadAllDefinitions();

    TSymbol MakeSymbol(int file, const TIndexItem& item, TSymbolKind kind) const {
        return {{file, item.Line, item.Column, item.Length}, kind, std::string(item.Name)};
    }

private:
    struct TNameDefinitions {
        std::vector<TSymbol> ProgramWide;
        std::vector<TSymbol> Fields;
    };
    TNameDefinitions& Definitions(std::string_view name);
    void AddDefinition(int file, const TIndexItem& item, const TLineContext& context, TNameDefinitions& into);
    static void SortRealFirst(std::vector<TSymbol>& symbols);

    const TProgram& program_;
    std::map<std::string, TNameDefinitions, std::less<>> definitions_;  // by NameKey
    bool allLoaded_ = false;
    TNameDefinitions none_;
};

} // namespace korvel
