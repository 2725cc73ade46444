#include "Catalogues.h"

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
    AddNamedButton(entries, "ToolButton16");
    AddNamedButton(entries, "ToolButton17");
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

    std::vector<TStringTableEntry> strings;
    strings.push_back({"ABOUT_STR", {"Only for developers!", "Только для разработчиков!"}});
    AddBuildTexts(entries, strings);

    return TCatalogue({EnglishLanguage, RussianLanguage}, EnglishLanguage, std::move(entries), std::move(strings));
}

} // namespace korvel
