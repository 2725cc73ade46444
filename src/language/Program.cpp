#include "Program.h"

#include "AsciiCase.h"
#include "IncludeFiles.h"
#include "LanguageWords.h"
#include "Resolver.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace korvel {

namespace {

// Two spellings of one file (a link, "lib/../io.inc") are one file.
std::string FileKey(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A definition's line as a hint: blanks squeezed, at most a short line's worth.
std::string HintOf(const TProgramFile& file, int line) {
    constexpr size_t MostBytes = 100;
    if (!file.Text || line < 0 || line >= file.Text->LineCount()) return {};
    std::string hint;
    bool blank = false;
    for (const char c : file.Text->Line(line)) {
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = !hint.empty();
            continue;
        }
        if (blank) hint += ' ';
        blank = false;
        hint += c;
        if (hint.size() >= MostBytes) break;
    }
    return hint;
}

bool Contains(const std::vector<TSymbol>& symbols, const TSourcePlace& place) {
    return std::any_of(symbols.begin(), symbols.end(), [&](const TSymbol& s) { return s.Place == place; });
}

bool IsOutlineKind(TSymbolKind kind) {
    return kind != TSymbolKind::MacroParameter && kind != TSymbolKind::MacroLocal && kind != TSymbolKind::Argument &&
           kind != TSymbolKind::ProcedureLocal;
}

} // namespace

TProgram TProgram::Assemble(std::shared_ptr<const TProgramFile> root, IIncludeSource& includes) {
    TProgram program;
    if (!root) return program;
    const std::string rootPath = root->Path;
    std::map<std::string, int> known;  // file key -> index
    if (!rootPath.empty()) known[FileKey(rootPath)] = 0;
    program.files_.push_back(std::move(root));
    program.structures_.push_back(program.files_[0]->Index.Structure());
    program.starts_.emplace_back();
    // Depth first, as the assembler reads INCLUDEs, with an explicit stack: a file on it that is
    // included again closes a cycle, one read before is not read twice.
    struct TFrame {
        int File = 0;
        size_t NextInclude = 0;
    };
    std::vector<TFrame> stack{{0, 0}};
    std::vector<bool> reading{true};
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        const std::vector<TIncludeDirective>& directives = program.structures_[static_cast<size_t>(frame.File)]->Includes;
        if (frame.NextInclude >= directives.size()) {
            reading[static_cast<size_t>(frame.File)] = false;
            stack.pop_back();
            continue;
        }
        const TIncludeDirective& directive = directives[frame.NextInclude++];
        const TSourcePlace place{frame.File, directive.Line, directive.Column, static_cast<int>(directive.Name.size())};
        const std::optional<std::string> path = FindIncludeFile(rootPath, directive.Name);
        if (!path) {
            program.problems_.push_back({TIncludeProblem::TKind::Missing, place, directive.Name});
            continue;
        }
        const std::string key = FileKey(*path);
        if (const auto seen = known.find(key); seen != known.end()) {
            if (reading[static_cast<size_t>(seen->second)]) {
                program.problems_.push_back({TIncludeProblem::TKind::Cycle, place, directive.Name});
            }
            continue;
        }
        std::shared_ptr<const TProgramFile> file = includes.Open(*path);
        if (!file) {
            program.problems_.push_back({TIncludeProblem::TKind::Unreadable, place, directive.Name});
            continue;
        }
        const int index = static_cast<int>(program.files_.size());
        known[key] = index;
        const size_t includer = static_cast<size_t>(frame.File);
        const TLineContext context = LineContextAt(program.files_[includer]->Index, *program.structures_[includer],
                                                   program.starts_[includer], directive.Line);
        program.starts_.push_back({context.Ideal, context.Locals});
        program.structures_.push_back(file->Index.Structure());
        program.files_.push_back(std::move(file));
        reading.push_back(true);
        stack.push_back({index, 0});
    }
    return program;
}

int TProgram::FileOf(const std::string& path) const {
    const std::string key = FileKey(path);
    for (size_t file = 0; file < files_.size(); ++file) {
        if (!files_[file]->Path.empty() && FileKey(files_[file]->Path) == key) return static_cast<int>(file);
    }
    return -1;
}

std::optional<TIndexItem> TProgram::NameAt(int file, int line, int column) const {
    if (file < 0 || file >= static_cast<int>(files_.size())) return std::nullopt;
    return files_[static_cast<size_t>(file)]->Index.ItemAt(line, column);
}

std::vector<TSymbol> TProgram::DefinitionsAt(int file, int line, int column) const {
    const std::optional<TIndexItem> item = NameAt(file, line, column);
    if (!item) return {};
    TResolver resolver(*this);
    const TLineContext context = resolver.ContextAt(file, line);
    // A definition under the caret gives itself, except a declaration (EXTRN): it leads on to
    // the definition, when the program has one.
    if (const std::optional<TSymbolKind> kind = resolver.DefinitionKind(file, *item, context);
        kind && *kind != TSymbolKind::External) {
        return {resolver.MakeSymbol(file, *item, *kind)};
    }
    return resolver.SymbolsOf(file, *item, context);
}

std::vector<TSymbol> TProgram::DefinitionsOf(std::string_view name, int file, int line) const {
    if (file < 0 || file >= static_cast<int>(files_.size())) return {};
    TResolver resolver(*this);
    return resolver.Resolve(file, line, name, TItemRole::Use, resolver.ContextAt(file, line));
}

std::vector<TNameOccurrence> TProgram::ReferencesOf(const TSymbol& symbol) const {
    std::vector<TNameOccurrence> references;
    const int symbolFile = symbol.Place.File;
    if (symbolFile < 0 || symbolFile >= static_cast<int>(files_.size())) return references;
    TResolver resolver(*this);
    // Where the name can stand for the symbol: its macro body, its local scope, or everywhere.
    int firstFile = 0;
    int lastFile = static_cast<int>(files_.size()) - 1;
    TLineRange lines{0, -1};
    bool everywhere = true;
    const TLineContext context = resolver.ContextAt(symbolFile, symbol.Place.Line);
    if (symbol.Kind == TSymbolKind::MacroParameter || symbol.Kind == TSymbolKind::MacroLocal) {
        const int body = resolver.MacroBodyOf(symbolFile, symbol.Place.Line);
        if (body >= 0) {
            const TBlock& block = resolver.Structure(symbolFile).Blocks[static_cast<size_t>(body)];
            lines = {block.Start, block.End};
            everywhere = false;
        }
    } else if (symbol.Kind == TSymbolKind::LocalLabel || context.Locals.IsLocalName(symbol.Name)) {
        lines = resolver.LocalScope(symbolFile, symbol.Place.Line, context);
        everywhere = false;
    }
    if (!everywhere) firstFile = lastFile = symbolFile;
    for (int file = firstFile; file <= lastFile; ++file) {
        const TDocumentIndex& index = resolver.Index(file);
        const TLineRange range = everywhere ? TLineRange{0, index.LineCount() - 1} : lines;
        TContextSweep sweep = resolver.Sweep(file);
        index.ForEachItemNamed(symbol.Name, range.First, range.Last, [&](const TIndexItem& item) {
            const TLineContext& at = sweep.At(item.Line);
            if (!Contains(resolver.SymbolsOf(file, item, at), symbol.Place)) return;
            const bool definition = resolver.DefinitionKind(file, item, at).has_value();
            references.push_back({{file, item.Line, item.Column, item.Length}, definition});
        });
    }
    return references;
}

std::vector<TOutlineEntry> TProgram::Outline(int file) const {
    std::vector<TOutlineEntry> entries;
    if (file < 0 || file >= static_cast<int>(files_.size())) return entries;
    TResolver resolver(*this);
    const TDocumentIndex& index = resolver.Index(file);
    TContextSweep sweep = resolver.Sweep(file);
    index.ForEachItem(0, index.LineCount() - 1, [&](const TIndexItem& item) {
        if (item.Role != TItemRole::Definition && item.Role != TItemRole::InstanceOrCall) return;
        const std::optional<TSymbolKind> kind = resolver.DefinitionKind(file, item, sweep.At(item.Line));
        if (kind && IsOutlineKind(*kind)) entries.push_back({*kind, std::string(item.Name), item.Line, item.Column});
    });
    return entries;
}

std::vector<TScopeName> TProgram::NamesInScope(int file, int line, std::string_view prefix) const {
    std::vector<TScopeName> names;
    if (file < 0 || file >= static_cast<int>(files_.size())) return names;
    TResolver resolver(*this);
    std::set<std::string> seen;
    const auto add = [&](const TSymbol& symbol) {
        if (!seen.insert(NameKey(symbol.Name)).second) return;
        const TProgramFile& where = *files_[static_cast<size_t>(symbol.Place.File)];
        names.push_back({symbol.Name, symbol.Kind, HintOf(where, symbol.Place.Line), symbol.Place});
    };
    // The innermost names first: they hide the program's names of the same spelling.
    const TLineContext context = resolver.ContextAt(file, line);
    const TDocumentStructure& structure = resolver.Structure(file);
    const TDocumentIndex& index = resolver.Index(file);
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
        for (const TDocumentStructure::TMacroName& name : structure.MacroNames) {
            const TListedDefinition& d = name.Definition;
            if (name.Block == *b && StartsWithIgnoringCase(d.Name, prefix)) add({{file, d.Line, d.Column, d.Length}, d.Kind, d.Name});
        }
    }
    if (context.Locals.On) {
        const TLineRange scope = resolver.LocalScope(file, line, context);
        index.ForEachItem(scope.First, scope.Last, [&](const TIndexItem& item) {
            if (item.Role != TItemRole::Definition || !context.Locals.IsLocalName(item.Name)) return;
            if (!StartsWithIgnoringCase(item.Name, prefix)) return;
            for (const TSymbol& symbol : resolver.Resolve(file, line, item.Name, TItemRole::Use, context)) add(symbol);
        });
    }
    for (int f = 0; f < static_cast<int>(files_.size()); ++f) {
        const TDocumentIndex& each = resolver.Index(f);
        TContextSweep sweep = resolver.Sweep(f);
        each.ForEachItem(0, each.LineCount() - 1, [&](const TIndexItem& item) {
            if (item.Role != TItemRole::Definition && item.Role != TItemRole::InstanceOrCall) return;
            if (!StartsWithIgnoringCase(item.Name, prefix) || seen.count(NameKey(item.Name)) != 0) return;
            const TLineContext& at = sweep.At(item.Line);
            const std::optional<TSymbolKind> kind = resolver.DefinitionKind(f, item, at);
            if (kind && resolver.IsProgramWide(item, *kind, at)) add(resolver.MakeSymbol(f, item, *kind));
        });
    }
    return names;
}

std::vector<TUnresolvedUse> TProgram::UnresolvedUses(int file) const {
    std::vector<TUnresolvedUse> unresolved;
    if (file < 0 || file >= static_cast<int>(files_.size())) return unresolved;
    TResolver resolver(*this);
    resolver.LoadAllDefinitions();
    const TDocumentIndex& index = resolver.Index(file);
    const TDocumentStructure& structure = resolver.Structure(file);
    TContextSweep sweep = resolver.Sweep(file);
    index.ForEachItem(0, index.LineCount() - 1, [&](const TIndexItem& item) {
        if (item.Role == TItemRole::Definition || item.Role == TItemRole::Substitution) return;  // text where no parameter is
        const TLineContext& context = sweep.At(item.Line);
        if (item.Role == TItemRole::InstanceOrCall && resolver.DefinitionKind(file, item, context)) return;
        if (!resolver.SymbolsOf(file, item, context).empty()) return;
        const bool inMacro = std::any_of(context.Blocks.begin(), context.Blocks.end(), [&](int b) {
            return IsMacroBody(structure.Blocks[static_cast<size_t>(b)].Kind);
        });
        unresolved.push_back({{file, item.Line, item.Column, item.Length}, std::string(item.Name), inMacro});
    });
    return unresolved;
}

} // namespace korvel
