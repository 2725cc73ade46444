// The built-in catalogues of the program's three windows, in English and Russian.
#pragma once

#include "Catalogue.h"
#include "TextCodec.h"

namespace korvel {

inline constexpr const char* EnglishLanguage = "English";
inline constexpr const char* RussianLanguage = "Russian";

TCatalogue MainFormCatalogue();
// The build's part of the main window's catalogue.
void AddBuildTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);

// The main window's texts of the help on the language: the reference panel, its articles' labels
// and the completion list (LanguageHelpCatalogue.cpp).
void AddLanguageHelpTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);
// The main window's texts of Debug in Korvel: its commands, panels and notes (DebuggerCatalogue.cpp).
void AddDebuggerTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);
// The console panel's part of the main window's catalogue (ConsoleCatalogue.cpp).
void AddConsoleTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);

// The main window's texts of folding, the outline and the other commands that know the program
// (LanguageCatalogue.cpp).
void AddLanguageTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);

// The main window's texts of recent files, document encodings and the terminal (DesktopCatalogue.cpp).
void AddDesktopTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);
// The main window's texts of zoom, font, theme, printing, export and the last session
// (ComfortCatalogue.cpp).
void AddComfortTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);
// The menus of encodings, and the name of the item for an encoding in one of them ("ReopenCP866").
inline constexpr const char* EncodingMenuReopen = "Reopen";
inline constexpr const char* EncodingMenuConvert = "Convert";
inline constexpr const char* EncodingMenuNew = "NewDocument";
std::string EncodingItemName(const char* menu, TTextEncoding encoding);
TCatalogue RunFormCatalogue();
// What the DOS machine says (DOS_ keys); the main window's catalogue has them, and korvel-run's,
// with its own texts (RUN_ keys).
void AddDosMachineTexts(std::vector<TStringTableEntry>& strings);
TCatalogue KorvelRunCatalogue();
TCatalogue SplashFormCatalogue();

} // namespace korvel
