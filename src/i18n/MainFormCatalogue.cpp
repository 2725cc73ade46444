#include "Catalogues.h"
#include "RecoveryStrings.h"

#include <utility>

namespace korvel {

namespace {

// A command control: its caption in both languages and an empty hint.
void AddCaption(std::vector<TCatalogueEntry>& entries, const char* component, const char* english,
                const char* russian) {
    entries.push_back({component, "Caption", {english, russian}});
    entries.push_back({component, "Hint", {""}});
}

// A toolbar button whose hint repeats its caption.
void AddButton(std::vector<TCatalogueEntry>& entries, const char* component, const char* english,
               const char* russian) {
    entries.push_back({component, "Caption", {english, russian}});
    entries.push_back({component, "Hint", {english, russian}});
}

// A toolbar separator or a button without a hint: captioned with its own name.
void AddNamedButton(std::vector<TCatalogueEntry>& entries, const char* component) {
    entries.push_back({component, "Caption", {component}});
    entries.push_back({component, "Hint", {""}});
}

void AddFileDialog(std::vector<TCatalogueEntry>& entries, const char* component) {
    entries.push_back({component, "DefaultExt", {"asm"}});
    entries.push_back({component, "Filter", {"Assembler (*.asm)|*.asm"}});
    entries.push_back({component, "FileName", {""}});
    entries.push_back({component, "InitialDir", {""}});
    entries.push_back({component, "Title", {""}});
}

// The find bar and the go-to-line bar below the editor.
void AddSearchBars(std::vector<TCatalogueEntry>& entries) {
    const auto add = [&](const char* component, const char* property, const char* english, const char* russian) {
        entries.push_back({component, property, {english, russian}});
    };
    add("FindBar", "accessibleName", "Find", "Поиск");
    add("FindLabel", "Caption", "Find:", "Найти:");
    add("FindEdit", "Hint", "The text to find: Enter finds the next match, Shift+Enter the previous one",
        "Искомый текст: Enter находит следующее совпадение, Shift+Enter — предыдущее");
    add("FindPreviousBtn", "Caption", "Previous", "Предыдущее");
    add("FindPreviousBtn", "Hint", "Find the previous match (Shift+F3)", "Найти предыдущее совпадение (Shift+F3)");
    add("FindNextBtn", "Caption", "Next", "Следующее");
    add("FindNextBtn", "Hint", "Find the next match (F3)", "Найти следующее совпадение (F3)");
    add("FindCloseBtn", "Caption", "Close", "Закрыть");
    add("FindCloseBtn", "Hint", "Close the find bar (Esc)", "Закрыть панель поиска (Esc)");
    add("MatchCaseCheck", "Caption", "Match case", "Учитывать регистр");
    add("MatchCaseCheck", "Hint", "Tell capital letters from small ones", "Различать прописные и строчные буквы");
    add("WholeWordsCheck", "Caption", "Whole words", "Слова целиком");
    add("WholeWordsCheck", "Hint", "Only matches that are not part of a longer word",
        "Только совпадения, которые не входят в более длинное слово");
    add("RegexCheck", "Caption", "Regular expression", "Регулярное выражение");
    add("RegexCheck", "Hint", "Perl-style pattern within a line; in the replacement \\1 or $1 puts in a group",
        "Шаблон в стиле Perl в пределах строки; в замене \\1 или $1 вставляет группу");
    add("InSelectionCheck", "Caption", "In selection", "В выделенном");
    add("InSelectionCheck", "Hint", "Replace all only within the selected text",
        "Заменять все только в выделенном тексте");
    add("ReplaceLabel", "Caption", "Replace with:", "Заменить на:");
    add("ReplaceEdit", "Hint", "The replacement: Enter replaces the match and finds the next one",
        "Текст замены: Enter заменяет совпадение и находит следующее");
    add("ReplaceBtn", "Caption", "Replace", "Заменить");
    add("ReplaceBtn", "Hint", "Replace the selected match", "Заменить выделенное совпадение");
    add("ReplaceFindBtn", "Caption", "Replace and find", "Заменить и найти");
    add("ReplaceFindBtn", "Hint", "Replace the selected match and find the next one",
        "Заменить выделенное совпадение и найти следующее");
    add("ReplaceAllBtn", "Caption", "Replace all", "Заменить все");
    add("ReplaceAllBtn", "Hint", "Replace every match in the document, or in the selection, as one step to undo",
        "Заменить все совпадения в документе или в выделенном одним шагом отмены");
    add("GoToLineBar", "accessibleName", "Go to line", "Переход к строке");
    add("GoToLineEdit", "Hint", "A line number: Enter goes there", "Номер строки: Enter — перейти к ней");
    add("GoToLineBtn", "Caption", "Go", "Перейти");
    add("GoToLineBtn", "Hint", "Go to the line", "Перейти к строке");
    add("GoToLineCloseBtn", "Caption", "Close", "Закрыть");
    add("GoToLineCloseBtn", "Hint", "Close the bar (Esc)", "Закрыть панель (Esc)");
}

// What the find and go-to-line bars say; %1 and %2 are filled in.
void AddSearchStrings(std::vector<TStringTableEntry>& strings) {
    strings.push_back({"FIND_NOT_FOUND", {"Not found", "Не найдено"}});
    strings.push_back({"FIND_COUNTING", {"Counting: %1...", "Подсчёт: %1..."}});
    strings.push_back({"FIND_MATCHES", {"Matches: %1", "Совпадений: %1"}});
    strings.push_back({"FIND_MATCH_OF", {"Match %1 of %2", "Совпадение %1 из %2"}});
    strings.push_back({"FIND_SEARCHING", {"Searching...", "Поиск..."}});
    strings.push_back({"FIND_WRAPPED_TOP", {"Passed the end, went on from the top",
                                            "Достигнут конец, поиск продолжен с начала"}});
    strings.push_back({"FIND_WRAPPED_BOTTOM", {"Passed the start, went on from the bottom",
                                               "Достигнуто начало, поиск продолжен с конца"}});
    strings.push_back({"FIND_BAD_REGEX", {"Not a valid regular expression: %1 (at %2)",
                                          "Ошибка в регулярном выражении: %1 (позиция %2)"}});
    strings.push_back({"FIND_REPLACED", {"Replaced: %1", "Заменено: %1"}});
    strings.push_back({"FIND_UNENCODABLE", {"Not replaced: the document's encoding %1 has no character for \"%2\"",
                                            "Замена не выполнена: в кодировке документа %1 нет символа «%2»"}});
    strings.push_back({"FIND_NO_SELECTION", {"Nothing is selected to replace in",
                                             "Нет выделенного текста для замены"}});
    strings.push_back({"GOTO_LABEL", {"Line number (1 to %1):", "Номер строки (от 1 до %1):"}});
    strings.push_back({"GOTO_BAD", {"\"%1\" is not a line number from 1 to %2",
                                    "«%1» — не номер строки от 1 до %2"}});
}

} // namespace

TCatalogue MainFormCatalogue() {
    std::vector<TCatalogueEntry> entries;
    entries.push_back({"mainForm", "Caption", {"Korvel"}});

    // Main menu, in menu order.
    AddCaption(entries, "File1", "File", "Файл");
    AddCaption(entries, "New1", "New", "Новый");
    AddCaption(entries, "Open1", "Open...", "Открыть...");
    AddCaption(entries, "Save1", "Save", "Сохранить");
    AddCaption(entries, "Saveas1", "Save as...", "Сохранить как...");
    AddCaption(entries, "Close1", "Close", "Закрыть");
    AddCaption(entries, "N1", "-", "-");
    AddCaption(entries, "Exit1", "Exit", "Выход");
    AddCaption(entries, "Edit1", "Edit", "Правка");
    AddCaption(entries, "Undo1", "Undo", "Отмена");
    AddCaption(entries, "Redo1", "Redo", "Повтор");
    AddCaption(entries, "N3", "-", "-");
    AddCaption(entries, "Copy1", "Copy", "Копировать");
    AddCaption(entries, "Cut1", "Cut", "Вырезать");
    AddCaption(entries, "Paste2", "Paste", "Вставить");
    AddCaption(entries, "N4", "-", "-");
    AddCaption(entries, "Selectall1", "Select all", "Выбрать все");
    AddCaption(entries, "Clear1", "Clear", "Очистить");
    AddCaption(entries, "View1", "View", "Вид");
    AddCaption(entries, "Language1", "Language", "Язык");
    AddCaption(entries, "English1", "English", "English");
    AddCaption(entries, "N2", "Русский", "Русский");
    AddCaption(entries, "Build1", "Build", "Сборка");
    AddCaption(entries, "Build2", "Build", "Собрать");
    AddCaption(entries, "Make1", "Make", "Полностью собрать");
    AddCaption(entries, "N5", "-", "-");
    AddCaption(entries, "Run1", "Run", "Запустить...");
    AddCaption(entries, "RunInKorvel1", "Run in Korvel", "Запустить в Korvel");
    AddCaption(entries, "Help1", "Help", "Справка");
    AddCaption(entries, "About1", "About", "О программе");

    // Editor context menu.
    AddCaption(entries, "N11", "Cut", "Вырезать");
    AddCaption(entries, "N21", "Copy", "Копировать");
    AddCaption(entries, "Paste1", "Paste", "Вставить");

    // Toolbar, in button order.
    entries.push_back({"ToolBar", "Caption", {""}});
    AddButton(entries, "ToolButton1", "New", "Новый");
    AddButton(entries, "ToolButton2", "Open...", "Открыть...");
    AddButton(entries, "SaveToolBtn", "Save", "Сохранить");
    entries.push_back({"SaveAsToolBtn", "Caption", {"Save as...", "Сохранить как..."}});
    entries.push_back({"SaveAsToolBtn", "Hint", {"Save as..", "Сохранить как..."}});
    AddButton(entries, "ToolButton5", "Close", "Закрыть");
    AddButton(entries, "ToolButton6", "Close all", "Закрыть все");
    AddNamedButton(entries, "ToolButton7");
    AddButton(entries, "ToolButton8", "Cut", "Вырезать");
    AddButton(entries, "ToolButton9", "Copy", "Копировать");
    AddButton(entries, "ToolButton10", "Paste", "Вставить");
    AddNamedButton(entries, "ToolButton11");
    AddButton(entries, "ToolButton12", "Undo", "Отмена");
    AddButton(entries, "ToolButton13", "Redo", "Повтор");
    AddNamedButton(entries, "ToolButton14");
    AddButton(entries, "ToolButton15", "Find...", "Поиск...");
    AddButton(entries, "ToolButton16", "Replace...", "Заменить...");
    AddButton(entries, "ToolButton17", "Go to line...", "Перейти к строке...");
    AddNamedButton(entries, "ToolButton18");
    AddButton(entries, "TemplatesToolBtn", "Templates", "Шаблоны");

    // The rest of the window.
    entries.push_back({"PageControl", "Hint", {""}});
    entries.push_back({"Label1", "Caption", {"Open or create a new file", "Откройте файл или создайте новый"}});
    entries.push_back({"Label1", "Hint", {""}});
    entries.push_back({"TemplatesPanel", "Caption", {""}});
    entries.push_back({"TemplatesPanel", "Hint", {""}});
    entries.push_back({"Label3", "Caption", {"Templates:", "Шаблон:"}});
    entries.push_back({"Label3", "Hint", {""}});
    entries.push_back({"TemplatesList", "Hint", {""}});
    entries.push_back({"TemplatesAddMacroBtn", "Caption", {"Add macro", "Добавить макрос"}});
    entries.push_back({"TemplatesAddMacroBtn", "Hint", {""}});
    entries.push_back({"StatusBar", "Panels[0].Text", {"Ready", "Готов"}});
    entries.push_back({"StatusBar", "SimpleText", {""}});
    entries.push_back({"StatusBar", "Hint", {""}});
    AddFileDialog(entries, "OpenDialog");
    AddFileDialog(entries, "SaveDialog");
    AddSearchBars(entries);

    std::vector<TStringTableEntry> strings;
    strings.push_back({"ABOUT_STR", {"Only for developers!", "Только для разработчиков!"}});
    AddBuildTexts(entries, strings);
    AddConsoleTexts(entries, strings);
    AddSearchStrings(strings);
    AddLanguageTexts(entries, strings);
    AddRecoveryStrings(strings);

    AddDesktopTexts(entries, strings);
    AddDosMachineTexts(strings);
    AddLanguageHelpTexts(entries, strings);
    AddComfortTexts(entries, strings);
    AddDebuggerTexts(entries, strings);

    return TCatalogue({EnglishLanguage, RussianLanguage}, EnglishLanguage, std::move(entries), std::move(strings));
}

} // namespace korvel
