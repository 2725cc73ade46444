#include "Catalogue.h"
#include "Catalogues.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

TCatalogue SmallCatalogue() {
    return TCatalogue({"English", "Russian"}, "English",
                      {{"Label1", "Caption", {"Path:", "Путь:"}}, {"Form", "Caption", {"Korvel"}}},
                      {{"GREETING", {"Hello", "Привет"}}, {"SAME", {"Both"}}});
}

TEST(Catalogue, LanguagesAreComparedExactly) {
    const TCatalogue catalogue = SmallCatalogue();
    EXPECT_EQ(catalogue.FindLanguage("English"), 0u);
    EXPECT_EQ(catalogue.FindLanguage("Russian"), 1u);
    EXPECT_EQ(catalogue.FindLanguage("russian"), std::nullopt);
    EXPECT_EQ(catalogue.FindLanguage("English "), std::nullopt);
    EXPECT_EQ(catalogue.FindLanguage(""), std::nullopt);
}

TEST(Catalogue, UnknownLanguageNamesTheLanguageInQuotes) {
    const TCatalogue catalogue = SmallCatalogue();
    try {
        catalogue.RequireLanguage("russian");
        FAIL() << "no error";
    } catch (const TUnknownLanguageError& error) {
        EXPECT_STREQ(error.what(), "Unknown language 'russian'");
    }
}

TEST(Catalogue, OneTextServesEveryLanguage) {
    const TCatalogue catalogue = SmallCatalogue();
    const TCatalogueEntry& label = catalogue.Entries()[0];
    const TCatalogueEntry& form = catalogue.Entries()[1];
    EXPECT_EQ(catalogue.Text(label, 0), "Path:");
    EXPECT_EQ(catalogue.Text(label, 1), "Путь:");
    EXPECT_EQ(catalogue.Text(form, 0), "Korvel");
    EXPECT_EQ(catalogue.Text(form, 1), "Korvel");
}

TEST(Catalogue, LookupStringGivesTheKeyInBracketsWhenMissing) {
    const TCatalogue catalogue = SmallCatalogue();
    EXPECT_EQ(catalogue.LookupString("GREETING", 0), "Hello");
    EXPECT_EQ(catalogue.LookupString("GREETING", 1), "Привет");
    EXPECT_EQ(catalogue.LookupString("SAME", 1), "Both");
    EXPECT_EQ(catalogue.LookupString("greeting", 0), "[greeting]");
    EXPECT_EQ(catalogue.LookupString("", 1), "[]");
}

TEST(Catalogue, ContradictoryTablesAreRejected) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no language", [] { TCatalogue({}, "English", {}, {}); }},
        {"language twice", [] { TCatalogue({"English", "English"}, "English", {}, {}); }},
        {"current language not listed", [] { TCatalogue({"English"}, "Russian", {}, {}); }},
        {"too few texts", [] { TCatalogue({"English", "Russian", "German"}, "English", {{"A", "Caption", {"a", "b"}}}, {}); }},
        {"no text", [] { TCatalogue({"English"}, "English", {{"A", "Caption", {}}}, {}); }},
        {"property twice", [] { TCatalogue({"English"}, "English", {{"A", "Caption", {"a"}}, {"A", "Caption", {"b"}}}, {}); }},
        {"key twice", [] { TCatalogue({"English"}, "English", {}, {{"K", {"a"}}, {"K", {"b"}}}); }},
        {"key with too many texts", [] { TCatalogue({"English"}, "English", {}, {{"K", {"a", "b"}}}); }},
    };
    for (const auto& [name, build] : cases) {
        EXPECT_THROW(build(), TCatalogueError) << name;
    }
}

TEST(Catalogue, BuiltInCataloguesListEnglishThenRussian) {
    for (const TCatalogue& catalogue : {MainFormCatalogue(), RunFormCatalogue(), SplashFormCatalogue()}) {
        EXPECT_EQ(catalogue.Languages(), (std::vector<std::string>{"English", "Russian"}));
    }
    EXPECT_EQ(MainFormCatalogue().Languages()[MainFormCatalogue().DesignLanguage()], "English");
    EXPECT_EQ(RunFormCatalogue().Languages()[RunFormCatalogue().DesignLanguage()], "English");
    EXPECT_EQ(SplashFormCatalogue().Languages()[SplashFormCatalogue().DesignLanguage()], "Russian");
}

TEST(Catalogue, StringTables) {
    const TCatalogue main = MainFormCatalogue();
    EXPECT_EQ(main.LookupString("ABOUT_STR", 0), "Only for developers!");
    EXPECT_EQ(main.LookupString("ABOUT_STR", 1), "Только для разработчиков!");
    EXPECT_EQ(main.LookupString("NOTASM_STR", 0), "[NOTASM_STR]");
    const TCatalogue splash = SplashFormCatalogue();
    EXPECT_EQ(splash.LookupString("NOTASM_STR", 0), "TASM.EXE or TLINK.EXE not found!");
    EXPECT_EQ(splash.LookupString("NOTASM_STR", 1), "TASM.EXE или TLINK.EXE не найден!");
    EXPECT_EQ(RunFormCatalogue().LookupString("ABOUT_STR", 0), "[ABOUT_STR]");
}

} // namespace
} // namespace korvel
