#include "Resolver.h"

#include "LanguageWords.h"

#include <algorithm>

namespace korvel {

namespace {

// Fields are the variables and labels of a structure, also inside its IFs.
bool InStructure(const TDocumentStructure& structure, const TLineContext& context) {
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
        const TBlockKind kind = structure.Blocks[static_cast<size_t>(*b)].Kind;
        if (kind == TBlockKind::Structure) return true;
        if (kind != TBlockKind::Conditional && kind != TBlockKind::Comment) return false;
    }
    return false;
}

bool IsOrdinaryLabel(const TIndexItem& item, const TLocalsState& locals) {
    return item.Role == TItemRole::Definition && (item.Kind == TSymbolKind::Label || item.Kind == TSymbolKind::Procedure) &&
           !locals.IsLocalName(item.Name);
}

bool IsLocalKind(TSymbolKind kind) {
    return kind == TSymbolKind::LocalLabel || kind == TSymbolKind::Argument || kind == TSymbolKind::ProcedureLocal;
}

} // namespace

// --- TContextSweep -------------------------------------------------------------------------

TLineContext LineContextAt(const TDocumentIndex& index, const TDocumentStructure& structure, const TFileStart& start,
                           int line) {
    TLineContext context;
    for (int b = InnermostBlock(structure, line); b >= 0; b = structure.Parents[static_cast<size_t>(b)]) {
        context.Blocks.push_back(b);
    }
    std::reverse(context.Blocks.begin(), context.Blocks.end());
    const auto& changes = structure.StateChanges;
    const bool ownState = !changes.empty() && changes.front().Line <= line;
    context.Ideal = ownState ? index.StateAt(line).Ideal : start.Ideal;
    const auto& switches = structure.LocalsSwitches;
    const auto after = std::upper_bound(switches.begin(), switches.end(), line,
                                        [](int l, const TDocumentStructure::TLocalsSwitch& s) { return l < s.Line; });
    if (after != switches.begin()) {
        context.Locals = std::prev(after)->State;
    } else if (start.Locals) {
        context.Locals = *start.Locals;
    } else {
        // Without LOCALS, local symbols are on in Ideal mode and off in MASM mode.
        context.Locals.On = context.Ideal;
    }
    return context;
}

TContextSweep::TContextSweep(const TDocumentStructure& structure, const TFileStart& start)
    : structure_(structure), start_(start) {
    context_.Ideal = start.Ideal;
}

const TLineContext& TContextSweep::At(int line) {
    const std::vector<TBlock>& blocks = structure_.Blocks;
    std::vector<int>& open = context_.Blocks;
    const auto ended = [&](int before) {
        while (!open.empty() && blocks[static_cast<size_t>(open.back())].End < before) open.pop_back();
    };
    while (nextBlock_ < blocks.size() && blocks[nextBlock_].Start <= line) {
        ended(blocks[nextBlock_].Start);
        open.push_back(static_cast<int>(nextBlock_++));
    }
    ended(line);
    while (nextState_ < structure_.StateChanges.size() && structure_.StateChanges[nextState_].Line <= line) {
        context_.Ideal = structure_.StateChanges[nextState_++].State.Ideal;
    }
    while (nextLocals_ < structure_.LocalsSwitches.size() && structure_.LocalsSwitches[nextLocals_].Line <= line) {
        context_.Locals = structure_.LocalsSwitches[nextLocals_++].State;
        anyLocalsSwitch_ = true;
    }
    if (!anyLocalsSwitch_) {
        if (start_.Locals) {
            context_.Locals = *start_.Locals;
        } else {
            context_.Locals.On = context_.Ideal;
        }
    }
    return context_;
}

// --- TResolver ------------------------------------------------------------------------------

TResolver::TResolver(const TProgram& program) : program_(program) {}

TLineContext TResolver::ContextAt(int file, int line) const {
    return LineContextAt(Index(file), Structure(file), Start(file), line);
}

bool TResolver::IsTypeName(std::string_view name) const {
    const std::string key = NameKey(name);
    for (const auto& structure : program_.structures_) {
        if (std::binary_search(structure->TypeNames.begin(), structure->TypeNames.end(), key)) return true;
    }
    return false;
}

std::optional<TSymbolKind> TResolver::DefinitionKind(int file, const TIndexItem& item, const TLineContext& context) {
    TSymbolKind kind = item.Kind;
    if (item.Role == TItemRole::InstanceOrCall) {
        // "A B": a variable when B is a type; the macro A called with B otherwise.
        const std::vector<TIndexItem> items = Index(file).ItemsOn(item.Line);
        const auto self = std::find_if(items.begin(), items.end(), [&](const TIndexItem& i) { return i.Column == item.Column; });
        if (self == items.end() || self + 1 == items.end() || !IsTypeName((self + 1)->Name)) return std::nullopt;
        kind = TSymbolKind::Variable;
    } else if (item.Role != TItemRole::Definition) {
        return std::nullopt;
    }
    const TDocumentStructure& structure = Structure(file);
    int macroBody = -1;
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend() && macroBody < 0; ++b) {
        if (IsMacroBody(structure.Blocks[static_cast<size_t>(*b)].Kind)) macroBody = *b;
    }
    switch (kind) {
    case TSymbolKind::MacroParameter:
    case TSymbolKind::SimplifiedSegment:
        return kind;
    case TSymbolKind::MacroLocal:
        return macroBody >= 0 ? TSymbolKind::MacroLocal : TSymbolKind::ProcedureLocal;
    default:
        break;
    }
    // A label or variable named after a parameter of a macro around it is that parameter.
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
        if (IsMacroBody(structure.Blocks[static_cast<size_t>(*b)].Kind) && !MacroNames(file, *b, item.Name).empty()) {
            return std::nullopt;
        }
    }
    if (kind == TSymbolKind::Label && context.Locals.IsLocalName(item.Name)) return TSymbolKind::LocalLabel;
    if ((kind == TSymbolKind::Variable || kind == TSymbolKind::Label) && InStructure(structure, context)) {
        return TSymbolKind::Field;
    }
    return kind;
}

bool TResolver::IsProgramWide(const TIndexItem& item, TSymbolKind kind, const TLineContext& context) const {
    switch (kind) {
    case TSymbolKind::MacroParameter:
    case TSymbolKind::MacroLocal:
    case TSymbolKind::LocalLabel:
    case TSymbolKind::SimplifiedSegment:
        return false;
    case TSymbolKind::Argument:
    case TSymbolKind::ProcedureLocal:
        return !context.Locals.IsLocalName(item.Name);
    case TSymbolKind::Field:
        // A record's fields are names of the program; a structure's only in MASM mode.
        return item.Kind == TSymbolKind::Field || !context.Ideal;
    default:
        return true;
    }
}

std::vector<TSymbol> TResolver::SymbolsOf(int file, const TIndexItem& item, const TLineContext& context) {
    if (item.Role == TItemRole::Definition || item.Role == TItemRole::InstanceOrCall) {
        if (const std::optional<TSymbolKind> kind = DefinitionKind(file, item, context)) {
            if (IsProgramWide(item, *kind, context)) return ProgramWideDefinitions(item.Name);
            if (*kind == TSymbolKind::Field) return Fields(item.Name);
            if (IsLocalKind(*kind)) return Resolve(file, item.Line, item.Name, TItemRole::Use, context);
            return {MakeSymbol(file, item, *kind)};
        }
    }
    if (item.Role == TItemRole::Substitution) {
        const TDocumentStructure& structure = Structure(file);
        for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
            if (!IsMacroBody(structure.Blocks[static_cast<size_t>(*b)].Kind)) continue;
            std::vector<TSymbol> names = MacroNames(file, *b, item.Name);
            if (!names.empty()) return names;
        }
        return {};
    }
    const TItemRole role = item.Role == TItemRole::MemberUse ? TItemRole::MemberUse : TItemRole::Use;
    return Resolve(file, item.Line, item.Name, role, context);
}

std::vector<TSymbol> TResolver::Resolve(int file, int line, std::string_view name, TItemRole role,
                                        const TLineContext& context) {
    if (role == TItemRole::MemberUse) return Fields(name);
    const TDocumentStructure& structure = Structure(file);
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
        if (!IsMacroBody(structure.Blocks[static_cast<size_t>(*b)].Kind)) continue;
        std::vector<TSymbol> names = MacroNames(file, *b, name);
        if (!names.empty()) return names;
    }
    if (context.Locals.IsLocalName(name)) {
        // A local symbol is looked for in its scope only.
        std::vector<TSymbol> found;
        const TLineRange scope = LocalScope(file, line, context);
        Index(file).ForEachItemNamed(name, scope.First, scope.Last, [&](const TIndexItem& item) {
            if (item.Role != TItemRole::Definition) return;
            const std::optional<TSymbolKind> kind = DefinitionKind(file, item, ContextAt(file, item.Line));
            if (kind && IsLocalKind(*kind)) found.push_back(MakeSymbol(file, item, *kind));
        });
        return found;
    }
    return ProgramWideDefinitions(name);
}

TLineRange TResolver::LocalScope(int file, int line, const TLineContext& context) const {
    const TDocumentStructure& structure = Structure(file);
    const std::vector<TBlock>& blocks = structure.Blocks;
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
        const TBlock& block = blocks[static_cast<size_t>(*b)];
        if (block.Kind == TBlockKind::Procedure) return {block.Start, block.End};
    }
    // Outside procedures: between the procedures around, from the ordinary label before the
    // line to the one after it.
    const TDocumentIndex& index = Index(file);
    TLineRange scope{0, index.LineCount() - 1};
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), line, [](int l, const TBlock& b) { return l < b.Start; });
    for (auto b = after; b != blocks.begin();) {
        --b;
        if (b->Kind == TBlockKind::Procedure) {
            scope.First = b->End + 1;
            break;
        }
    }
    for (auto b = after; b != blocks.end(); ++b) {
        if (b->Kind == TBlockKind::Procedure) {
            scope.Last = b->Start - 1;
            break;
        }
    }
    index.ForEachItem(scope.First, line, [&](const TIndexItem& item) {
        if (IsOrdinaryLabel(item, context.Locals)) scope.First = item.Line;
    });
    index.ForEachItem(line + 1, scope.Last, [&](const TIndexItem& item) {
        if (!IsOrdinaryLabel(item, context.Locals)) return false;
        scope.Last = item.Line - 1;
        return true;
    });
    return scope;
}

int TResolver::MacroBodyOf(int file, int line) const {
    const TLineContext context = ContextAt(file, line);
    const TDocumentStructure& structure = Structure(file);
    for (auto b = context.Blocks.rbegin(); b != context.Blocks.rend(); ++b) {
        if (IsMacroBody(structure.Blocks[static_cast<size_t>(*b)].Kind)) return *b;
    }
    return -1;
}

std::vector<TSymbol> TResolver::MacroNames(int file, int block, std::string_view name) const {
    std::vector<TSymbol> names;
    const std::vector<TDocumentStructure::TMacroName>& listed = Structure(file).MacroNames;
    const std::string key = NameKey(name);
    auto at = std::lower_bound(listed.begin(), listed.end(), std::pair(block, std::string_view(key)), [](const auto& entry, const auto& wanted) {
        return entry.Block != wanted.first ? entry.Block < wanted.first : std::string_view(entry.Definition.Key) < wanted.second;
    });
    for (; at != listed.end() && at->Block == block && at->Definition.Key == key; ++at) {
        const TListedDefinition& d = at->Definition;
        names.push_back({{file, d.Line, d.Column, d.Length}, d.Kind, d.Name});
    }
    return names;
}

void TResolver::SortRealFirst(std::vector<TSymbol>& symbols) {
    std::stable_partition(symbols.begin(), symbols.end(), [](const TSymbol& s) { return s.Kind != TSymbolKind::External; });
}

void TResolver::AddDefinition(int file, const TIndexItem& item, const TLineContext& context, TNameDefinitions& into) {
    const std::optional<TSymbolKind> kind = DefinitionKind(file, item, context);
    if (!kind) return;
    if (IsProgramWide(item, *kind, context)) into.ProgramWide.push_back(MakeSymbol(file, item, *kind));
    if (*kind == TSymbolKind::Field) into.Fields.push_back(MakeSymbol(file, item, *kind));
}

TResolver::TNameDefinitions& TResolver::Definitions(std::string_view name) {
    const std::string key = NameKey(name);
    if (const auto known = definitions_.find(key); known != definitions_.end()) return known->second;
    if (allLoaded_) return none_;
    TNameDefinitions& entry = definitions_[key];
    for (int file = 0; file < static_cast<int>(program_.files_.size()); ++file) {
        Index(file).ForEachItemNamed(name, 0, Index(file).LineCount() - 1, [&](const TIndexItem& item) {
            if (item.Role == TItemRole::Definition || item.Role == TItemRole::InstanceOrCall) {
                AddDefinition(file, item, ContextAt(file, item.Line), entry);
            }
        });
    }
    SortRealFirst(entry.ProgramWide);
    return entry;
}

const std::vector<TSymbol>& TResolver::ProgramWideDefinitions(std::string_view name) {
    return Definitions(name).ProgramWide;
}

const std::vector<TSymbol>& TResolver::Fields(std::string_view name) {
    return Definitions(name).Fields;
}

void TResolver::LoadAllDefinitions() {
    if (allLoaded_) return;
    definitions_.clear();
    for (int file = 0; file < static_cast<int>(program_.files_.size()); ++file) {
        TContextSweep sweep = Sweep(file);
        Index(file).ForEachItem(0, Index(file).LineCount() - 1, [&](const TIndexItem& item) {
            if (item.Role != TItemRole::Definition && item.Role != TItemRole::InstanceOrCall) return;
            const TLineContext& context = sweep.At(item.Line);
            AddDefinition(file, item, context, definitions_.try_emplace(NameKey(item.Name)).first->second);
        });
    }
    for (auto& [key, entry] : definitions_) SortRealFirst(entry.ProgramWide);
    allLoaded_ = true;
}

} // namespace korvel
