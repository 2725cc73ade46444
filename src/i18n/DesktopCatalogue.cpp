// The main window's texts for working as a Linux desktop program: recent files, document
// encodings, and the answers on the terminal.
#include "Catalogues.h"

#include "TextCodec.h"

namespace korvel {

namespace {

void AddMenuItem(std::vector<TCatalogueEntry>& entries, const std::string& component, const char* english,
                 const char* russian) {
    entries.push_back({component, "Caption", {english, russian}});
    entries.push_back({component, "Hint", {""}});
}

// The caption of an encoding: its name, and where such files come from.
const char* EncodingCaption(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8: return "UTF-8";
    case TTextEncoding::Windows1251: return "Windows-1251 (Windows)";
    case TTextEncoding::Cp866: return "CP866 (DOS)";
    case TTextEncoding::Koi8R: return "KOI8-R (Unix)";
    }
    return "";
}

} // namespace

std::string EncodingItemName(const char* menu, TTextEncoding encoding) {
    std::string name = menu;
    for (const char c : EncodingName(encoding)) {
        if (c != '-') name += c;
    }
    return name;
}

void AddDesktopTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    AddMenuItem(entries, "RecentFiles1", "Recent files", "Последние файлы");
    AddMenuItem(entries, "NoRecentFiles1", "(none)", "(нет)");
    AddMenuItem(entries, "ClearRecentFiles1", "Clear list", "Очистить список");

    AddMenuItem(entries, "Encoding1", "Encoding", "Кодировка");
    AddMenuItem(entries, "ReopenEncoding1", "Reopen in", "Переоткрыть в");
    AddMenuItem(entries, "ConvertEncoding1", "Convert to", "Преобразовать в");
    AddMenuItem(entries, "NewDocumentEncoding1", "For new documents", "Для новых документов");
    for (const char* menu : {EncodingMenuReopen, EncodingMenuConvert, EncodingMenuNew}) {
        for (const TTextEncoding encoding : AllEncodings) {
            const std::string item = EncodingItemName(menu, encoding);
            entries.push_back({item, "Caption", {EncodingCaption(encoding)}});
            entries.push_back({item, "Hint", {""}});
        }
    }
    entries.push_back({"EncodingPanel", "Hint",
                       {"Encoding of the document: click to reopen or convert it",
                        "Кодировка документа: щёлкните, чтобы переоткрыть или преобразовать"}});

    strings.push_back({"REFUSED_CHAR_STR",
                       {"Not inserted: %2 has no %1. To use it, convert the document to UTF-8 (File > Encoding).",
                        "Не вставлено: в кодировке %2 нет символа %1. Чтобы его использовать, преобразуйте документ "
                        "в UTF-8 (Файл > Кодировка)."}});
    strings.push_back({"CONVERT_REFUSED_STR",
                       {"Cannot convert the document to %1: it has no place for %2 in line %3.",
                        "Нельзя преобразовать документ в %1: в этой кодировке нет символа %2 из строки %3."}});
    strings.push_back({"RECENT_NOT_SAVED_STR",
                       {"The list of recent files was not saved. %1", "Список последних файлов не сохранён. %1"}});
    strings.push_back({"USAGE_STR",
                       {"Usage: korvel [FILE]...\n"
                        "Edits assembly source for the TASM tool chain; each FILE opens in a tab of its own.\n"
                        "Korvel works in the current folder, the TASM workspace: Settings.ini, Syntax.hgl,\n"
                        "Templates and Logo.bmp are taken from there, else from the copies installed with\n"
                        "the program.\n"
                        "\n"
                        "  --help     show this help and exit\n"
                        "  --version  show the version and exit\n"
                        "  --         the arguments after it are file names, even those starting with '-'\n",
                        "Использование: korvel [ФАЙЛ]...\n"
                        "Редактор исходных текстов на ассемблере для TASM; каждый ФАЙЛ открывается\n"
                        "в отдельной вкладке. Korvel работает в текущей папке, рабочей папке TASM:\n"
                        "Settings.ini, Syntax.hgl, Templates и Logo.bmp берутся оттуда, а если их там нет,\n"
                        "то из копий, установленных вместе с программой.\n"
                        "\n"
                        "  --help     показать эту справку и выйти\n"
                        "  --version  показать версию и выйти\n"
                        "  --         все аргументы после него — имена файлов, даже начинающиеся с '-'\n"}});
    strings.push_back({"BAD_OPTION_STR",
                       {"korvel: unknown option '%1'\nTry 'korvel --help' for more information.\n",
                        "korvel: неизвестный параметр '%1'\nПодробнее: 'korvel --help'.\n"}});
}

} // namespace korvel
