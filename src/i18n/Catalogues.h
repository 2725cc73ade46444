// The built-in catalogues of the program's three windows, in English and Russian.
#pragma once

#include "Catalogue.h"

namespace korvel {

inline constexpr const char* EnglishLanguage = "English";
inline constexpr const char* RussianLanguage = "Russian";

TCatalogue MainFormCatalogue();
// The build's part of the main window's catalogue.
void AddBuildTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings);
TCatalogue RunFormCatalogue();
TCatalogue SplashFormCatalogue();

} // namespace korvel
