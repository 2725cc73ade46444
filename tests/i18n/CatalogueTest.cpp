/*
 * Checks the catalogue type, which holds one text per language for each component property and
 * each string key. It covers exact language lookup and its error, and texts shared when an entry
 * has a single text. It also covers bracketed fallbacks for missing keys, rejection of
 * inconsistent tables by the constructor, the built-in catalogues of the three forms, and counted
 * texts chosen through PluralKey.
 */
#include "Catalogue.h"
#include "Catalogues.h"
#include "PluralForms.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

// Two languages with English as the design language. Label1 and GREETING have a text per language,
// while Form and SAME have just one, which the tests below expect to serve both languages.
TCatalogue SmallCatalogue() {
    return TCatalogue({"English", "Russian"}, "English",
                      {{"Label1", "Caption", {"Path:", "Путь:"}}, {"Form", "Caption", {"Korvel"}}},
                      {{"GREETING", {"Hello", "Привет"}}, {"SAME", {"Both"}}});
}

// FindLanguage gives the language's index or nullopt, with no case folding or trimming, so
// "russian", a trailing space and the empty name all miss.
TEST(Catalogue, LanguagesAreComparedExactly) {
    const TCatalogue catalogue = SmallCatalogue();
    EXPECT_EQ(catalogue.FindLanguage("English"), 0u);
    EXPECT_EQ(catalogue.FindLanguage("Russian"), 1u);
    EXPECT_EQ(catalogue.FindLanguage("russian"), std::nullopt);
    EXPECT_EQ(catalogue.FindLanguage("English "), std::nullopt);
    EXPECT_EQ(catalogue.FindLanguage(""), std::nullopt);
}

// The message quotes the name exactly as requested, lower case included.
TEST(Catalogue, UnknownLanguageNamesTheLanguageInQuotes) {
    const TCatalogue catalogue = SmallCatalogue();
    try {
        catalogue.RequireLanguage("russian");
        FAIL() << "no error";
    } catch (const TUnknownLanguageError& error) {
        EXPECT_STREQ(error.what(), "Unknown language 'russian'");
    }
}

// Form's single text "Korvel" is returned for index 1 as well as index 0.
TEST(Catalogue, OneTextServesEveryLanguage) {
    const TCatalogue catalogue = SmallCatalogue();
    const TCatalogueEntry& label = catalogue.Entries()[0];
    const TCatalogueEntry& form = catalogue.Entries()[1];
    EXPECT_EQ(catalogue.Text(label, 0), "Path:");
    EXPECT_EQ(catalogue.Text(label, 1), "Путь:");
    EXPECT_EQ(catalogue.Text(form, 0), "Korvel");
    EXPECT_EQ(catalogue.Text(form, 1), "Korvel");
}

// A key is matched with its case, and a miss yields the key wrapped in brackets, so the empty key
// gives "[]".
TEST(Catalogue, LookupStringGivesTheKeyInBracketsWhenMissing) {
    const TCatalogue catalogue = SmallCatalogue();
    EXPECT_EQ(catalogue.LookupString("GREETING", 0), "Hello");
    EXPECT_EQ(catalogue.LookupString("GREETING", 1), "Привет");
    EXPECT_EQ(catalogue.LookupString("SAME", 1), "Both");
    EXPECT_EQ(catalogue.LookupString("greeting", 0), "[greeting]");
    EXPECT_EQ(catalogue.LookupString("", 1), "[]");
}

// Each case breaks one rule. An entry's texts must number either one or one per language, so two
// texts for three languages and zero texts both fail. The same goes for a key with two texts under
// a single language.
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

// DesignLanguage is an index into Languages(); the splash catalogue is the one designed in
// Russian.
TEST(Catalogue, BuiltInCataloguesListEnglishThenRussian) {
    for (const TCatalogue& catalogue : {MainFormCatalogue(), RunFormCatalogue(), SplashFormCatalogue()}) {
        EXPECT_EQ(catalogue.Languages(), (std::vector<std::string>{"English", "Russian"}));
    }
    EXPECT_EQ(MainFormCatalogue().Languages()[MainFormCatalogue().DesignLanguage()], "English");
    EXPECT_EQ(RunFormCatalogue().Languages()[RunFormCatalogue().DesignLanguage()], "English");
    EXPECT_EQ(SplashFormCatalogue().Languages()[SplashFormCatalogue().DesignLanguage()], "Russian");
}

// Each catalogue has its own string table: NOTASM_STR exists only in the splash one and ABOUT_STR
// is absent from the run one.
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

// Russian takes the singular form for 1, 21 and 101, the few form for 2 to 4, 22 and 1004, and the
// many form for 0, 5, 11 to 14, 25, 111 and 112. English is singular only for 1, so 0 and 21 take
// the plural.
TEST(Catalogue, CountedTextsTakeEachLanguagesPluralForm) {
    const std::pair<long long, const char*> russian[] = {
        {0, "0 ошибок"},   {1, "1 ошибка"},   {2, "2 ошибки"},   {4, "4 ошибки"},    {5, "5 ошибок"},
        {11, "11 ошибок"}, {12, "12 ошибок"}, {14, "14 ошибок"}, {21, "21 ошибка"},  {22, "22 ошибки"},
        {25, "25 ошибок"}, {101, "101 ошибка"}, {111, "111 ошибок"}, {112, "112 ошибок"}, {1004, "1004 ошибки"},
    };
    const TCatalogue main = MainFormCatalogue();
    // Resolves the counted key for this language and count, looks it up in that language, and
    // replaces the first "%1" with the number, so "%1 ошибки" with 22 becomes "22 ошибки".
    const auto counted = [&](const char* language, long long count) {
        std::string text = main.LookupString(PluralKey("BUILD_ERRORS", language, count), *main.FindLanguage(language));
        return text.replace(text.find("%1"), 2, std::to_string(count));
    };
    for (const auto& [count, expected] : russian) EXPECT_EQ(counted("Russian", count), expected) << count;
    EXPECT_EQ(counted("English", 0), "0 errors");
    EXPECT_EQ(counted("English", 1), "1 error");
    EXPECT_EQ(counted("English", 21), "21 errors");
    // Every counted key has its three forms in both languages.
    for (const char* key : {"BUILD_ERRORS", "BUILD_WARNINGS"}) {
        for (const char* form : {"_ONE", "_FEW", "_MANY"}) {
            for (size_t language : {0u, 1u}) {
                const std::string text = main.LookupString(std::string(key) + form, language);
                EXPECT_NE(text.find("%1"), std::string::npos) << key << form;
            }
        }
    }
}

} // namespace
} // namespace korvel
