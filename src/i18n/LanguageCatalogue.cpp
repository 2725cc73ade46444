// The main window's texts of what Korvel knows of the program: folding, the outline, going to
// definitions, references, rename and block matching.
#include "Catalogues.h"

namespace korvel {

void AddLanguageTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    const auto add = [&](const char* component, const char* property, const char* english, const char* russian) {
        entries.push_back({component, property, {english, russian}});
    };
    const auto item = [&](const char* component, const char* english, const char* russian) {
        add(component, "Caption", english, russian);
        entries.push_back({component, "Hint", {""}});
    };
    item("N6", "-", "-");
    item("FoldAtCaret1", "Fold", "Свернуть блок");
    item("UnfoldAtCaret1", "Unfold", "Развернуть блок");
    item("FoldAll1", "Fold all", "Свернуть все");
    item("UnfoldAll1", "Unfold all", "Развернуть все");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("FOLD_LINES_ONE", "%1 line", "%1 строка");
    text("FOLD_LINES_FEW", "%1 lines", "%1 строки");
    text("FOLD_LINES_MANY", "%1 lines", "%1 строк");
}

} // namespace korvel
