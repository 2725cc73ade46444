// The main window's texts of the help on the language: the reference panel, its menu item, the
// labels of the reference's articles (in tips and in the panel), the completion list, and what
// the program's own names are.
#include "Catalogues.h"

namespace korvel {

void AddLanguageHelpTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    const auto add = [&](const char* component, const char* property, const char* english, const char* russian) {
        entries.push_back({component, property, {english, russian}});
    };
    add("ReferencePanel", "Caption", "Reference", "Справочник");
    add("ReferenceSearch", "accessibleName", "Search the reference", "Поиск в справочнике");
    add("ReferenceSearch", "placeholderText", "Search the reference", "Поиск в справочнике");
    add("ReferenceSearch", "Hint", "A word or part of a title; Enter shows the first entry found, Down goes to the list",
        "Слово или часть заголовка; Enter открывает первую найденную статью, стрелка вниз переходит к списку");
    add("ReferenceIndex", "accessibleName", "Reference entries", "Статьи справочника");
    add("ReferenceEntryView", "accessibleName", "Reference entry", "Статья справочника");
    add("ReferenceBackBtn", "Caption", "Back", "Назад");
    add("ReferenceBackBtn", "Hint", "Back to the entry shown before (Alt+Left)", "Вернуться к предыдущей статье (Alt+Влево)");
    add("ReferenceIndexBtn", "Caption", "Contents", "Содержание");
    add("ReferenceIndexBtn", "Hint", "What the reference holds", "Что есть в справочнике");
    add("ReferenceHelp1", "Caption", "Reference at the caret", "Справка по слову у курсора");
    add("ReferenceHelp1", "Hint", "", "");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("REF_KIND_INSTRUCTION", "instruction", "команда");
    text("REF_KIND_DIRECTIVE", "directive", "директива");
    text("REF_KIND_OPERATOR", "operator", "операция");
    text("REF_KIND_KEYWORD", "keyword", "ключевое слово");
    text("REF_KIND_SYMBOL", "predefined symbol", "предопределённый символ");
    text("REF_KIND_REGISTER", "register", "регистр");
    text("REF_KIND_FLAG", "flag", "флаг");
    text("REF_KIND_SERVICE", "function", "функция");
    text("REF_HEADING_INSTRUCTION", "Instructions", "Команды");
    text("REF_HEADING_DIRECTIVE", "Directives", "Директивы");
    text("REF_HEADING_OPERATOR", "Operators", "Операции");
    text("REF_HEADING_KEYWORD", "Keywords", "Ключевые слова");
    text("REF_HEADING_SYMBOL", "Predefined symbols", "Предопределённые символы");
    text("REF_HEADING_REGISTER", "Registers", "Регистры");
    text("REF_HEADING_FLAG", "Flags", "Флаги");
    text("REF_HEADING_SERVICE", "DOS and BIOS functions", "Функции DOS и BIOS");

    text("REF_FLAGS", "Flags: %1", "Флаги: %1");
    text("REF_FLAGS_HEADING", "Flags", "Флаги");
    text("REF_FLAGS_NONE", "not changed", "не изменяются");
    text("REF_FLAGS_MODIFIED", "%1 by the result", "%1 по результату");
    text("REF_FLAGS_SET", "%1 set to 1", "%1 устанавливаются в 1");
    text("REF_FLAGS_CLEARED", "%1 cleared to 0", "%1 сбрасываются в 0");
    text("REF_FLAGS_UNDEFINED", "%1 undefined", "%1 не определены");
    text("REF_BITS_ONE", "%1 bit", "%1 бит");
    text("REF_BITS_FEW", "%1 bits", "%1 бита");
    text("REF_BITS_MANY", "%1 bits", "%1 бит");
    text("REF_BIT", "bit %1 of FLAGS", "бит %1 регистра FLAGS");
    text("REF_FORMS", "Operands", "Операнды");
    text("REF_SYNTAX", "Syntax", "Синтаксис");
    text("REF_PARTS", "Size and parts", "Размер и части");
    text("REF_IN", "Before the call", "Перед вызовом");
    text("REF_OUT", "After the call", "После вызова");
    text("REF_ERRORS", "Errors", "Ошибки");
    text("REF_IN_LINE", "In: %1", "Вход: %1");
    text("REF_OUT_LINE", "Out: %1", "Выход: %1");
    text("REF_EXAMPLES", "Examples", "Примеры");
    text("REF_SEE_ALSO", "See also", "См. также");
    text("REF_ALL_FUNCTIONS", "all functions of %1", "все функции %1");

    text("REF_INT_21", "DOS functions", "функции DOS");
    text("REF_INT_10", "BIOS video functions", "функции видео BIOS");
    text("REF_INT_16", "BIOS keyboard functions", "функции клавиатуры BIOS");
    text("REF_INT_1A", "BIOS clock functions", "функции часов BIOS");
    text("REF_INT_UNKNOWN", "The code before it does not tell which function it calls: AH chooses it.",
         "По коду перед вызовом не видно, какая функция вызывается: её выбирает AH.");
    text("REF_INT_CHOSEN_BY_AL", "AH = %1: AL chooses the function.", "AH = %1: функцию выбирает AL.");
    text("REF_INT_NO_ENTRY", "AH = %1: the reference has no such function.", "AH = %1: такой функции в справочнике нет.");

    text("REF_INDEX_TITLE", "Reference", "Справочник");
    text("REF_INDEX_INTRO",
         "Type a word or part of a title in the search field, or choose an entry in the list. In the editor, F1 shows "
         "the entry of the word at the caret, and resting the mouse on a word shows it in short.",
         "Введите слово или часть заголовка в поле поиска или выберите статью в списке. В редакторе F1 открывает "
         "статью о слове у курсора, а если задержать мышь над словом, появится краткая справка.");
    text("REF_PROBLEMS", "Problems in the reference files", "Ошибки в файлах справочника");

    text("COMPLETION_LIST", "Completions", "Варианты дополнения");

    // What the program's own names are: in tips, completion lists and the outline.
    text("SYMBOL_KIND_LABEL", "label", "метка");
    text("SYMBOL_KIND_LOCAL_LABEL", "local label", "локальная метка");
    text("SYMBOL_KIND_PROCEDURE", "procedure", "процедура");
    text("SYMBOL_KIND_MACRO", "macro", "макрос");
    text("SYMBOL_KIND_MACRO_PARAMETER", "macro parameter", "параметр макроса");
    text("SYMBOL_KIND_MACRO_LOCAL", "macro's local name", "локальное имя макроса");
    text("SYMBOL_KIND_ARGUMENT", "argument", "аргумент");
    text("SYMBOL_KIND_PROC_LOCAL", "local variable", "локальная переменная");
    text("SYMBOL_KIND_VARIABLE", "variable", "переменная");
    text("SYMBOL_KIND_CONSTANT", "constant", "константа");
    text("SYMBOL_KIND_SEGMENT", "segment", "сегмент");
    text("SYMBOL_KIND_SIMPLIFIED_SEGMENT", "standard segment", "стандартный сегмент");
    text("SYMBOL_KIND_GROUP", "group", "группа");
    text("SYMBOL_KIND_STRUCTURE", "structure", "структура");
    text("SYMBOL_KIND_UNION", "union", "объединение");
    text("SYMBOL_KIND_RECORD", "record", "запись");
    text("SYMBOL_KIND_FIELD", "field", "поле");
    text("SYMBOL_KIND_TYPE", "type", "тип");
    text("SYMBOL_KIND_EXTERNAL", "external name", "внешнее имя");
    text("NAME_DEFINED_ON_LINE", "line %1", "строка %1");
    text("NAME_DEFINED_IN_FILE", "%1, line %2", "%1, строка %2");
}

} // namespace korvel
