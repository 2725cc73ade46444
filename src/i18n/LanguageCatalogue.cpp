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
    item("Rename1", "Rename...", "Переименовать...");
    item("GoToMatching1", "Go to matching keyword", "Перейти к парному слову блока");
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
    text("MATCH_NO_KEYWORD", "The caret is on no keyword of a block with a partner",
         "Курсор не на ключевом слове блока, у которого есть пара");
    text("RENAME_TITLE", "Rename", "Переименование");
    text("RENAME_LABEL", "New name for %1:", "Новое имя для %1:");
    text("RENAME_DONE", "Renamed %1 to %2 in %3 file(s): Undo takes it back in each", "%1 переименовано в %2 в файлах: %3; отмена возвращает каждый");
    text("RENAME_NOT_DEFINED", "\"%1\" has no definition in the program to rename", "У «%1» нет определения в программе, переименовывать нечего");
    text("RENAME_NOT_RENAMABLE", "\"%1\" cannot be renamed", "«%1» нельзя переименовать");
    text("RENAME_INVALID", "\"%2\" is not a valid name", "«%2» — недопустимое имя");
    text("RENAME_REGISTER", "\"%2\" is a register", "«%2» — регистр");
    text("RENAME_INSTRUCTION", "\"%2\" is an instruction", "«%2» — команда процессора");
    text("RENAME_DIRECTIVE", "\"%2\" is a word of the assembler (a directive, an operator or a predefined symbol)",
         "«%2» — слово ассемблера (директива, оператор или предопределённый символ)");
    text("RENAME_LOCAL_PREFIX", "A local name keeps its prefix, and no other name may take it",
         "Локальное имя сохраняет свой префикс, и другое имя не может его получить");
    text("RENAME_TAKEN", "\"%2\" is already a name in the same scope", "«%2» уже есть в той же области видимости");
    text("RENAME_SHARED_FIELD", "The field \"%1\" belongs to several structures", "Поле «%1» есть в нескольких структурах");
    text("RENAME_FILE_CHANGED", "%1 has changed since it was saved: save it, then rename", "%1 изменён после сохранения: сохраните его и повторите");
    text("PROGRAM_NOT_READY", "The program is still being read: try again in a moment",
         "Программа ещё читается: повторите через мгновение");
    text("GOTO_NO_NAME", "No name at the caret", "Под курсором нет имени");
    text("GOTO_NO_DEFINITION", "\"%1\" is defined nowhere in the program", "«%1» нигде в программе не определено");
}

} // namespace korvel
