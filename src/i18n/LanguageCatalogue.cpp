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
    item("N7", "-", "-");
    item("GoToDefinition1", "Go to definition", "Перейти к определению");
    item("GoBack1", "Back", "Назад");
    item("GoForward1", "Forward", "Вперёд");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("FOLD_LINES_ONE", "%1 line", "%1 строка");
    text("FOLD_LINES_FEW", "%1 lines", "%1 строки");
    text("FOLD_LINES_MANY", "%1 lines", "%1 строк");
    text("PROGRAM_NOT_READY", "The program is still being read: try again in a moment",
         "Программа ещё читается: повторите через мгновение");
    text("GOTO_NO_NAME", "No name at the caret", "Под курсором нет имени");
    text("GOTO_NO_DEFINITION", "\"%1\" is defined nowhere in the program", "«%1» нигде в программе не определено");
}

} // namespace korvel
