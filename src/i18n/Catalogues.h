// The built-in catalogues of the program's three windows, in English and Russian.
#pragma once

#include "Catalogue.h"

namespace korvel {

inline constexpr const char* EnglishLanguage = "English";
inline constexpr const char* RussianLanguage = "Russian";

TCatalogue MainFormCatalogue();
TCatalogue RunFormCatalogue();
TCatalogue SplashFormCatalogue();

} // namespace korvel
