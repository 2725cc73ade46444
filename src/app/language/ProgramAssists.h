// The program model's part in the editor's help (EditorAssists.h): the tip on a name the
// document uses shows where and how it is defined (its definition's line, and the INCLUDE file
// when another file holds it), and completion offers the names in scope at the caret
// (procedures, labels, variables, constants, macros with their parameters as the hint), from the
// document and its INCLUDE files. Both ask a source for the page's program of the moment, which
// the window side keeps up to date with the text; while it has none ready, they say nothing.
#pragma once

#include "EditorAssists.h"
#include "Program.h"
#include "ReferenceAssists.h"

#include <functional>
#include <memory>
#include <string>

namespace korvel {

struct TProgramView {
    std::shared_ptr<const TProgram> Program; // null while none is ready
    int File = 0;                            // the page's file in it
};
using TProgramSource = std::function<TProgramView()>;

// What a kind of name is called in the interface's language ("procedure"): the catalogue's
// "SYMBOL_KIND_PROCEDURE" and the like.
std::string SymbolKindName(TSymbolKind kind, const TArticleTexts& texts);
// A macro's parameters as its definition line writes them ("count, char" of
// "repeat_char macro count, char"); empty for none.
std::string MacroParameters(std::string_view definitionLine, std::string_view name);

class TDefinitionHover final : public IHoverProvider {
public:
    TDefinitionHover(TProgramSource program, TArticleTextsSource texts);
    std::optional<THoverSection> HoverAt(const THoverRequest& request) override;

private:
    TProgramSource program_;
    TArticleTextsSource texts_;
};

class TNameCompletions final : public ICompletionSource {
public:
    TNameCompletions(TProgramSource program, TArticleTextsSource texts);
    void AddCompletions(const TCompletionRequest& request, std::vector<TCompletionItem>& items) override;

private:
    TProgramSource program_;
    TArticleTextsSource texts_;
};

} // namespace korvel
