// The main window's texts of how documents are seen and where they go besides their files: zoom,
// font and theme, printing, export, copying with colours, and the last session.
#include "Catalogues.h"

namespace korvel {

namespace {

void AddMenuItem(std::vector<TCatalogueEntry>& entries, const char* component, const char* english,
                 const char* russian) {
    entries.push_back({component, "Caption", {english, russian}});
    entries.push_back({component, "Hint", {""}});
}

} // namespace

void AddComfortTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    AddMenuItem(entries, "ZoomIn1", "Zoom in", "Увеличить");
    AddMenuItem(entries, "ZoomOut1", "Zoom out", "Уменьшить");
    AddMenuItem(entries, "NormalSize1", "Normal size", "Обычный размер");
    AddMenuItem(entries, "Font1", "Font...", "Шрифт...");
    AddMenuItem(entries, "Theme1", "Theme", "Тема");
    AddMenuItem(entries, "DesktopTheme1", "As the desktop", "Как на рабочем столе");
    AddMenuItem(entries, "LightTheme1", "Light", "Светлая");
    AddMenuItem(entries, "DarkTheme1", "Dark", "Тёмная");
    AddMenuItem(entries, "ExportHtml1", "Export as HTML...", "Экспорт в HTML...");
    AddMenuItem(entries, "CopyWithColours1", "Copy with colours", "Копировать с цветами");
    strings.push_back({"EXPORT_HTML_TITLE_STR", {"Export as HTML", "Экспорт в HTML"}});
    strings.push_back({"EXPORT_HTML_FILTER_STR",
                       {"HTML pages|*.html;*.htm|All files|*", "Страницы HTML|*.html;*.htm|Все файлы|*"}});
    strings.push_back({"FONT_TITLE_STR", {"Editor font", "Шрифт редактора"}});
    strings.push_back({"FONT_FIXED_STR", {"Fixed-width fonts", "Моноширинные шрифты"}});
    strings.push_back({"FONT_OTHER_STR", {"Other fonts", "Другие шрифты"}});
    strings.push_back({"FONT_SIZE_STR", {"Size:", "Размер:"}});
    strings.push_back({"VIEW_NOT_SAVED_STR",
                       {"The choice was not kept for the next start. %1", "Выбор не сохранён до следующего запуска. %1"}});
}

} // namespace korvel
