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
    item("FindReferences1", "Find references", "Найти ссылки");
    item("GoBack1", "Back", "Назад");
    item("GoForward1", "Forward", "Вперёд");

    add("PreviousReferenceButton", "Caption", "Previous", "Предыдущая");
    add("PreviousReferenceButton", "Hint", "Previous reference", "Предыдущая ссылка");
    add("NextReferenceButton", "Caption", "Next", "Следующая");
    add("NextReferenceButton", "Hint", "Next reference", "Следующая ссылка");
    add("CloseReferencesButton", "Caption", "Close", "Закрыть");
    add("CloseReferencesButton", "Hint", "Hide the references", "Скрыть ссылки");
    add("ReferenceList", "accessibleName", "References", "Ссылки");
    add("OutlinePanel", "Caption", "Outline", "Структура");
    add("OutlineFilter", "Hint", "Only the names holding this text", "Только имена, содержащие этот текст");
    add("OutlineFilter", "accessibleName", "Filter the outline", "Отбор в структуре");
    add("OutlineByKind", "Caption", "By kind", "По виду");
    add("OutlineByKind", "Hint", "List the definitions by kind rather than in the order of their lines",
        "Показывать определения по видам, а не в порядке строк");
    add("OutlineList", "accessibleName", "Definitions of the document", "Определения документа");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("FOLD_LINES_ONE", "%1 line", "%1 строка");
    text("FOLD_LINES_FEW", "%1 lines", "%1 строки");
    text("FOLD_LINES_MANY", "%1 lines", "%1 строк");
    text("REFERENCE_COLUMN_KIND", "Kind", "Вид");
    text("REFERENCE_COLUMN_TEXT", "Text", "Текст");
    text("REFERENCE_DEFINITION", "Definition", "Определение");
    text("REFERENCE_USE", "Use", "Использование");
    text("REFERENCE_THIS_DOCUMENT", "(this document)", "(этот документ)");
    text("REFERENCES_ONE", "%1 reference to %2", "%1 ссылка на %2");
    text("REFERENCES_FEW", "%1 references to %2", "%1 ссылки на %2");
    text("REFERENCES_MANY", "%1 references to %2", "%1 ссылок на %2");
    text("PROGRAM_NOT_READY", "The program is still being read: try again in a moment",
         "Программа ещё читается: повторите через мгновение");
    text("GOTO_NO_NAME", "No name at the caret", "Под курсором нет имени");
    text("GOTO_NO_DEFINITION", "\"%1\" is defined nowhere in the program", "«%1» нигде в программе не определено");
}

} // namespace korvel
