// Renaming a name: refused when the new name is no name of the user's or is already taken in the
// scope the name belongs to; otherwise every occurrence that stands for it changes, in every file
// of the program.
#include "Program.h"

#include "AsciiCase.h"
#include "LanguageWords.h"
#include "Resolver.h"

#include <algorithm>

namespace korvel {

namespace {

bool IsScopedToMacro(TSymbolKind kind) { return kind == TSymbolKind::MacroParameter || kind == TSymbolKind::MacroLocal; }

TRenameRefusal SpellingRefusal(std::string_view newName) {
    if (!IsNameSpelling(newName)) return TRenameRefusal::InvalidName;
    switch (ClassifyWord(newName)) {
    case TWordClass::Register:
        return TRenameRefusal::Register;
    case TWordClass::Instruction:
        return TRenameRefusal::Instruction;
    case TWordClass::Directive:
    case TWordClass::Operator:
    case TWordClass::Predefined:
        return TRenameRefusal::Directive;
    default:
        return TRenameRefusal::None;
    }
}

TRenamePlan Refused(TRenameRefusal refusal) {
    TRenamePlan plan;
    plan.Refusal = refusal;
    return plan;
}

} // namespace

TRenamePlan TProgram::PlanRename(int file, int line, int column, std::string_view newName) const {
    const std::optional<TIndexItem> item = NameAt(file, line, column);
    if (!item) return Refused(TRenameRefusal::NotAName);
    TResolver resolver(*this);
    const std::vector<TSymbol> symbols = resolver.SymbolsOf(file, *item, resolver.ContextAt(file, line));
    if (symbols.empty()) return Refused(TRenameRefusal::NotDefined);
    const TSymbol& symbol = symbols.front();
    if (symbol.Kind == TSymbolKind::SimplifiedSegment) return Refused(TRenameRefusal::NotRenamable);
    if (const TRenameRefusal refusal = SpellingRefusal(newName); refusal != TRenameRefusal::None) return Refused(refusal);

    const int home = symbol.Place.File;
    const TLineContext context = resolver.ContextAt(home, symbol.Place.Line);
    const bool macroName = IsScopedToMacro(symbol.Kind);
    // A local symbol keeps the prefix that makes it local, and no other name takes it.
    const bool local = !macroName && context.Locals.IsLocalName(symbol.Name);
    if (!macroName && local != context.Locals.IsLocalName(newName)) return Refused(TRenameRefusal::LocalPrefix);
    const bool field = std::any_of(symbols.begin(), symbols.end(), [](const TSymbol& s) { return s.Kind == TSymbolKind::Field; });
    if (field && resolver.Fields(symbol.Name).size() > 1) return Refused(TRenameRefusal::SharedField);

    // Another name of the same scope (letter case alone may change).
    if (!EqualsIgnoringCase(newName, symbol.Name)) {
        bool taken = false;
        if (macroName) {
            const int body = resolver.MacroBodyOf(home, symbol.Place.Line);
            taken = body >= 0 && !resolver.MacroNames(home, body, newName).empty();
        } else if (local) {
            taken = !resolver.Resolve(home, symbol.Place.Line, newName, TItemRole::Use, context).empty();
        } else {
            taken = !resolver.ProgramWideDefinitions(newName).empty() || (field && !resolver.Fields(newName).empty());
        }
        if (taken) return Refused(TRenameRefusal::NameTaken);
    }

    TRenamePlan plan;
    for (const TNameOccurrence& reference : ReferencesOf(symbol)) {
        const TSourcePlace& place = reference.Place;
        // In a macro body whose parameter has the new name, the name would become the parameter.
        if (!macroName) {
            const TLineContext at = resolver.ContextAt(place.File, place.Line);
            const TDocumentStructure& structure = resolver.Structure(place.File);
            for (const int b : at.Blocks) {
                if (IsMacroBody(structure.Blocks[static_cast<size_t>(b)].Kind) &&
                    !resolver.MacroNames(place.File, b, newName).empty()) {
                    return Refused(TRenameRefusal::NameTaken);
                }
            }
        }
        if (plan.Files.empty() || plan.Files.back().File != place.File) plan.Files.push_back({place.File, {}});
        plan.Files.back().Edits.push_back({place.Line, place.Column, place.Length, std::string(newName)});
    }
    for (TFileEdits& edits : plan.Files) {
        std::sort(edits.Edits.begin(), edits.Edits.end(), [](const TTextEdit& a, const TTextEdit& b) {
            return a.Line != b.Line ? a.Line > b.Line : a.Column > b.Column;
        });
    }
    return plan;
}

} // namespace korvel
