// The help on the language without a window, on the shipped reference and the window's
// catalogue: what the reference says about a place of the source, its articles and their links
// in both languages, the letter-case habit and the completions it offers; and what the program
// model's providers say of the program's own names.
#include "CaseHabit.h"
#include "Catalogues.h"
#include "LanguageFixture.h"
#include "LineSplitting.h"
#include "ProgramAssists.h"
#include "ReferenceArticle.h"
#include "ReferenceAssists.h"
#include "ReferenceTopic.h"
#include "SourceWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace korvel {
namespace {

// Loaded once on first use from the source tree's data folder and shared by every test after that.
const TReference& Shipped() {
    static const TReference reference = TReference::LoadFolder(KORVEL_SOURCE_DIR "/data/Reference");
    return reference;
}

const TCatalogue& Catalogue() {
    static const TCatalogue catalogue = MainFormCatalogue();
    return catalogue;
}

// The topic at the '|' of `code` (the mark taken out), as "kind WORD", "INT 21h, AH = 09h" for
// a function, "list 21h" for an interrupt's list, or "" for none.
std::string TopicName(const std::string& code, TPlaceKind place) {
    // Each case must contain a '|'. Its position becomes the column once the mark is removed.
    const size_t mark = code.find('|');
    std::string text = code;
    text.erase(mark, 1);
    const std::vector<std::string_view> lines = SplitLines(text);
    // The search for the line's start begins at mark - 1, which would wrap for a mark at 0, so
    // that case is pinned to 0. For "\tmov ah, 09h\n\tin|t 21h" the newline is at 12, the line
    // starts at 13 and the column is 16 - 13 = 3, the 't'.
    size_t lineStart = text.rfind('\n', mark == 0 ? 0 : mark - 1);
    lineStart = lineStart == std::string::npos || mark == 0 ? 0 : lineStart + 1;
    // Only the column is passed along with all the lines, so the place is taken to be on the last
    // line, as the cases are written.
    const std::optional<TReferenceTopic> topic = ReferenceTopicAt(Shipped(), lines, mark - lineStart, place);
    if (!topic) return "";
    // A topic with no entry is an interrupt's function list, named by the number in decimal: 0x21
    // gives "list 33".
    if (topic->Entry == nullptr) return "list " + std::to_string(topic->Interrupt);
    // A function of an interrupt is named by its number text, such as "INT 21h, AH = 09h", and not
    // by a word.
    if (topic->Entry->Kind == TReferenceKind::Service) return ServiceNumberText(topic->Entry->Service);
    return std::string(ReferenceKindName(topic->Entry->Kind)) + " " + topic->Entry->Words.front();
}

TEST(LanguageHelpCoreTest, FindsWhatTheReferenceSaysAboutAPlace) {
    struct Case {
        const char* code; // the mouse rests on the character after the '|', on the last line
        const char* topic;
    };
    const Case cases[] = {
        {"\tm|ov ax, bx", "instruction MOV"},
        {"\t|mov ax, bx", "instruction MOV"},
        {"\tmov| ax, bx", ""}, // the blank after it
        {"\tmov a|x, bx", "register AX"},
        {"next: an|d al, 0Fh", "instruction AND"},
        {"\tmov ax, 1 an|d 3", "operator AND"},
        {"\t.mod|el small", "directive .MODEL"},
        {"\t.model sm|all", "keyword SMALL"},
        {"main pr|oc near", "directive PROC"},
        {"\tmov ax, @da|ta", "symbol @data"},
        {"buf db 80 du|p (?)", "operator DUP"},
        {"buf db 80 dup (|?)", "operator ?"},
        {"\tmov ax, [bx|+2]", "operator +"},
        {"\tmov ah, 09h\n\tin|t 21h", "INT 21h, AH = 09h"},
        {"\tmov ah, 09h\n\tint 2|1h ; print", "INT 21h, AH = 09h"},
        {"\tmov ax, 4C00h\n\tint 21|h", "INT 21h, AH = 4Ch"},
        {"\tmov ax, 4400h\n\tint 21|h", "INT 21h, AX = 4400h"},
        {"\tmov ah, 0\n\tint 1|6h", "INT 16h, AH = 00h"},
        {"\tmov ah, 09h\nprint:\n\tin|t 21h", "list 33"}, // a label: reached from elsewhere too
        {"\tin|t 21h", "list 33"},
        {"\tmov ah, 0FFh\n\tin|t 21h", "list 33"}, // no such function
        {"\tin|t 3", "instruction INT"},           // no functions described
        {"\tmov ax, bx ; m|ov", ""},
        {"msg db 'm|ov'", ""},
        {"\tmov |ax, bx", "register AX"},
        {"\tmov ax,| bx", ""},
        {"my_lab|el:", ""},
    };
    // Under Character the place is only the character after the mark. A blank, a comment, a string
    // or a label the program defines gives no topic.
    for (const Case& c : cases) EXPECT_EQ(TopicName(c.code, TPlaceKind::Character), c.topic) << c.code;

    // A caret also touches the word that ends just before it.
    const Case carets[] = {
        {"\tmov| ax, bx", "instruction MOV"},
        {"\tmov ax|, bx", "register AX"},
        {"\tmov ax, [bx|+2]", "register BX"},
        {"\tmov ax, |  bx", ""},
        {"\tmov ah, 9\n\tint 21h|", "INT 21h, AH = 09h"},
    };
    // Under Caret the word that ends at the caret counts as well, so "mov|" still finds MOV.
    for (const Case& c : carets) EXPECT_EQ(TopicName(c.code, TPlaceKind::Caret), c.topic) << c.code;
}

TEST(LanguageHelpCoreTest, WritesTheHoverInTheInterfaceLanguage) {
    const TArticleTexts english(Catalogue(), EnglishLanguage);
    const TArticleTexts russian(Catalogue(), RussianLanguage);
    // Find is assumed to succeed here, since MOV is in the shipped reference.
    const TReferenceEntry& mov = *Shipped().Find("MOV", TReferenceKind::Instruction);
    const std::string movEnglish = ShortArticle(mov, english);
    EXPECT_NE(movEnglish.find("<nobr><b>MOV</b> — Copy data</nobr>"), std::string::npos) << movEnglish;
    EXPECT_NE(movEnglish.find("<code>MOV r/m, r</code>"), std::string::npos) << movEnglish;
    EXPECT_NE(movEnglish.find("Flags: not changed · 8086"), std::string::npos) << movEnglish;
    const std::string movRussian = ShortArticle(mov, russian);
    EXPECT_NE(movRussian.find("Пересылка данных"), std::string::npos) << movRussian;
    EXPECT_NE(movRussian.find("Флаги: не изменяются"), std::string::npos) << movRussian;

    const std::string add = ShortArticle(*Shipped().Find("ADD", TReferenceKind::Instruction), english);
    EXPECT_NE(add.find("OF SF ZF AF PF CF by the result"), std::string::npos) << add;

    const std::string assume = ShortArticle(*Shipped().Find("ASSUME", TReferenceKind::Directive), russian);
    EXPECT_NE(assume.find("Указание, какой сегмент адресует регистр"), std::string::npos) << assume;
    EXPECT_NE(assume.find("<code>ASSUME segment-register:name [, ...]</code>"), std::string::npos) << assume;

    const std::string print = ShortArticle(*Shipped().FindService(0x21, 0x09), russian);
    EXPECT_NE(print.find("<b>INT 21h, AH = 09h</b> — Вывод строки"), std::string::npos) << print;
    EXPECT_NE(print.find("Вход: DS:DX = адрес строки"), std::string::npos) << print;

    // With no function number the list says AH chooses. With 0x44 the list holds only the
    // AL-chosen functions of 44h, so 4Ch is absent.
    const std::string unknown = ShortServiceList(Shipped(), 0x21, std::nullopt, english);
    EXPECT_NE(unknown.find("AH chooses it"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("<code>4Ch</code> "), std::string::npos) << unknown;
    const std::string ioctl = ShortServiceList(Shipped(), 0x21, 0x44, english);
    EXPECT_NE(ioctl.find("AL chooses the function"), std::string::npos) << ioctl;
    EXPECT_NE(ioctl.find("<code>4400h</code>"), std::string::npos) << ioctl;
    EXPECT_EQ(ioctl.find("<code>4Ch</code>"), std::string::npos) << ioctl;
}

TEST(LanguageHelpCoreTest, ShortensALongTextAtASentenceAndEscapesIt) {
    const TArticleTexts english(Catalogue(), EnglishLanguage);
    // One in-memory source stands in for the data folder. The title holds <table> and the text
    // holds &, so escaping can be checked.
    const TReference reference = TReference::FromSources({{"Test.ref", R"([instruction XLAT]
cpu: 8086
flags: none
title.en: Translate a byte <table>
title.ru: Перекодировка байта
text.en: First sentence & more, which is long enough to stand for what the instruction does at all. Second sentence, which is also quite long and tells more of the same thing. Third one goes past the length a tip shows.
text.ru: Первое предложение.
)"}});
    // The message, and with it Errors().front(), is only evaluated when the assertion fails, so a
    // list with no errors is never read.
    ASSERT_TRUE(reference.Errors().empty()) << reference.Errors().front().Text();
    const std::string html = ShortArticle(reference.Entries().front(), english);
    EXPECT_NE(html.find("Translate a byte &lt;table&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("First sentence &amp; more"), std::string::npos) << html;
    // The text is cut after its second sentence and the third is dropped. The cut text ends inside
    // the italic part.
    EXPECT_NE(html.find("the same thing.</i>"), std::string::npos) << html;
    EXPECT_EQ(html.find("Third"), std::string::npos) << html;
}

// Every label an article asks for is in the catalogue, and every link leads somewhere.
TEST(LanguageHelpCoreTest, EveryArticleHasItsLabelsAndLinksInBothLanguages) {
    // Captures each link's target, the part between the quotes after href.
    const std::regex link("href=\"([^\"]*)\"");
    for (const char* language : {EnglishLanguage, RussianLanguage}) {
        const TArticleTexts texts(Catalogue(), language);
        std::vector<std::string> articles{IndexArticle(Shipped(), texts)};
        for (const uint8_t interrupt : {0x10, 0x16, 0x1A, 0x21}) {
            articles.push_back(ServiceListArticle(Shipped(), interrupt, texts));
            articles.push_back(ShortServiceList(Shipped(), interrupt, std::nullopt, texts));
        }
        for (const TReferenceEntry& entry : Shipped().Entries()) {
            articles.push_back(ShortArticle(entry, texts));
            articles.push_back(FullArticle(Shipped(), entry, texts));
        }
        for (const std::string& article : articles) {
            // Any "[REF_" left in an article is taken to mean a label the catalogue could not
            // supply.
            ASSERT_EQ(article.find("[REF_"), std::string::npos) << language << ": " << article;
            for (auto it = std::sregex_iterator(article.begin(), article.end(), link); it != std::sregex_iterator(); ++it) {
                ASSERT_TRUE(FollowArticleLink(Shipped(), (*it)[1].str())) << (*it)[1].str() << " in " << article;
            }
        }
    }
    // An entry number past the end, an interrupt past 255 and a web address must all be refused.
    EXPECT_FALSE(FollowArticleLink(Shipped(), "entry:99999"));
    EXPECT_FALSE(FollowArticleLink(Shipped(), "int:256"));
    EXPECT_FALSE(FollowArticleLink(Shipped(), "http://example.org"));
}

std::unique_ptr<TTextLines> Lines(const std::string& text) {
    auto lines = std::make_unique<TTextLines>();
    lines->LoadFromBytes(text);
    return lines;
}

TEST(LanguageHelpCoreTest, FollowsTheDocumentsLetterCase) {
    struct Case {
        const char* text;
        int line; // where the word is typed
        std::optional<TLetterCase> habit;
    };
    const std::optional<TLetterCase> none;
    const Case cases[] = {
        {"\tmov ax, bx\n\tint 21h\n\n", 2, TLetterCase::Lower},
        {"\tMOV AX, BX\n\tINT 21H\n\n", 2, TLetterCase::Upper},
        {"MSG DB 'x$'\nMAIN PROC\n\n", 2, TLetterCase::Upper}, // the directives after names count
        {"\tMov ax, bx\n\n", 1, none},                         // mixed case tells nothing
        {"; MOV AX, BX\nmy_label:\n\n", 2, none},              // comments and names neither
        {"\tmov ax, bx\n\tmov ds, ax\n\tMOV AX, 1\n\n", 3, TLetterCase::Lower},
        {"\n", 0, none},
    };
    // The sixth case has two lower-case lines and a nearer upper-case one, and expects Lower, so
    // the nearest line alone does not decide.
    for (const Case& c : cases) {
        EXPECT_EQ(MnemonicCaseNear(Shipped(), *Lines(c.text), c.line), c.habit) << c.text;
    }
}

// A new library and provider are built on every call. The word start is found by stepping back
// over word characters, and the part from there to the caret is passed as the typed prefix.
std::vector<std::string> Offered(const std::string& text, TTextPos caret, std::string* kind = nullptr) {
    TReferenceLibrary library([] { return std::string(KORVEL_SOURCE_DIR "/data/Reference"); });
    TReferenceCompletions completions(library, [] { return TArticleTexts(Catalogue(), EnglishLanguage); });
    const std::unique_ptr<TTextLines> owned = Lines(text);
    const TTextLines& lines = *owned;
    const std::string_view line = lines[caret.Line];
    size_t start = static_cast<size_t>(caret.Byte);
    while (start > 0 && IsSourceWordCharacter(line[start - 1])) --start;
    std::vector<TCompletionItem> items;
    completions.AddCompletions({lines, caret, {caret.Line, static_cast<int>(start)},
                                line.substr(start, static_cast<size_t>(caret.Byte) - start)},
                               items);
    // In the order the list shows them: likely ones first, each part in the index's order.
    std::vector<std::string> words;
    // The list is put in the order the program shows it: lower Priority first. stable_sort keeps
    // the provider's own order within equal priorities.
    std::stable_sort(items.begin(), items.end(), [](const TCompletionItem& a, const TCompletionItem& b) {
        return a.Priority < b.Priority;
    });
    for (const TCompletionItem& item : items) words.push_back(item.Text);
    // Writes the first item's kind and hint into kind, so a test can check what the top entry
    // says.
    if (kind != nullptr && !items.empty()) *kind = items.front().Kind + ": " + items.front().Hint;
    return words;
}

TEST(LanguageHelpCoreTest, OffersWordsInTheDocumentsCaseAndLikelyOnesFirst) {
    std::string kind;
    std::vector<std::string> words = Offered("\tmov ax, bx\n\tmo", {1, 3}, &kind);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "mov"); // instructions before directives (MODEL) where a statement starts
    EXPECT_EQ(kind, "instruction: Copy data");
    for (const std::string& word : words) EXPECT_TRUE(word.starts_with("mo")) << word;

    // When the document has its own case habit, that habit sets the case of the offered words.
    // Without a habit, the typed word's case decides, and a mixed "mO" counts as lower case.
    EXPECT_EQ(Offered("\tMOV AX, BX\n\tmo", {1, 3}).front(), "MOV"); // the document's habit wins
    EXPECT_EQ(Offered("\tMO", {0, 3}).front(), "MOV");               // else the typed word's
    EXPECT_EQ(Offered("\tmO", {0, 3}).front(), "mov");

    // Among operands registers come first; after a name, directives.
    words = Offered("\tmov a", {0, 6});
    // Gives a word's index in the list, or the list's size when the word is absent.
    const auto place = [&](const char* word) { return std::find(words.begin(), words.end(), word) - words.begin(); };
    EXPECT_EQ(place("ah"), 0);
    EXPECT_LT(place("ax"), place("aaa"));
    EXPECT_LT(place("aaa"), static_cast<std::ptrdiff_t>(words.size()));
    words = Offered("msg d", {0, 5});
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "db");

    // Nothing is offered after a number, nor for a prefix that starts no known word.
    EXPECT_TRUE(Offered("\tmov ax, 2", {0, 10}).empty()); // numbers are not completed
    EXPECT_TRUE(Offered("\tmov ax, zzz", {0, 12}).empty());
}

} // namespace
} // namespace korvel

namespace korvel {
namespace {

// A program of two files, as the program model gives it to the page's providers.
class ProgramAssistsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write("io.inc", "; the output\r\n"
                                "print_num proc near ; AX in decimal\r\n"
                                "\tret\r\n"
                                "print_num endp\r\n"
                                "repeat_char macro count, char\r\n"
                                "endm\r\n");
        folder_.Write("main.asm", Main);
        // The program is assembled once per test from the written folder and handed to the
        // providers through Source().
        program_ = std::make_shared<const TProgram>(folder_.Assemble("main.asm"));
        // lines_ holds the same text main.asm was assembled from, so positions in it match the
        // program's.
        lines_->LoadFromBytes(Main);
    }

    TProgramSource Source() {
        return [this] { return TProgramView{program_, 0}; };
    }
    static TArticleTextsSource Texts(const char* language) {
        return [language] { return TArticleTexts(Catalogue(), language); };
    }
    // Finds the nth occurrence (0-based) of the word in Main. The hover is taken one column in,
    // inside the word.
    std::string HoverAt(std::string_view word, int nth, const char* language = EnglishLanguage) {
        const test::TWordPlace place = test::FindWord(Main, word, nth);
        TDefinitionHover hover(Source(), Texts(language));
        const std::optional<THoverSection> section = hover.HoverAt({*lines_, {place.Line, place.Column + 1}});
        return section ? section->Html : "";
    }
    // The items for `typed` on a line after the program's text (its last line).
    std::vector<TCompletionItem> Offered(const std::string& typed) {
        TTextLines lines;
        lines.LoadFromBytes(std::string(Main) + typed);
        // Main ends with CRLF, so the typed text starts a new last line after the program.
        const int line = lines.Count() - 1;
        const auto column = static_cast<int>(typed.size());
        int start = column;
        while (start > 0 && IsSourceWordCharacter(typed[static_cast<size_t>(start) - 1])) --start;
        TNameCompletions names(Source(), Texts(EnglishLanguage));
        std::vector<TCompletionItem> items;
        // The prefix runs from the word's start to the end of the line, which is also the caret
        // here.
        names.AddCompletions({lines, {line, column}, {line, start}, lines[line].substr(static_cast<size_t>(start))}, items);
        return items;
    }

    // 0-based lines: the include line is 0, msg 1, start 2, the call 3, the macro call 4 and the
    // jmp 5. msg holds non-ASCII text.
    static constexpr const char* Main = "\tinclude io.inc\r\n"
                                        "msg db 'Привет$'\r\n"
                                        "start:\tmov ax, 12\r\n"
                                        "\tcall print_num\r\n"
                                        "\trepeat_char 3, '*'\r\n"
                                        "\tjmp start\r\n"
                                        "\t\r\n";
    test::TSourceFolder folder_;
    std::shared_ptr<const TProgram> program_;
    std::unique_ptr<TTextLines> lines_ = std::make_unique<TTextLines>();
};

TEST_F(ProgramAssistsTest, TipsShowWhereAndHowANameIsDefined) {
    std::string tip = HoverAt("print_num", 0);
    EXPECT_NE(tip.find("<b>print_num</b> — procedure"), std::string::npos) << tip;
    EXPECT_NE(tip.find("<code>print_num proc near ; AX in decimal</code>"), std::string::npos) << tip;
    // print_num is defined on io.inc's second line. The tip gives the file, and for the start
    // label in the main file it gives only the line.
    EXPECT_NE(tip.find("<i>io.inc, line 2</i>"), std::string::npos) << tip;
    tip = HoverAt("start", 1, RussianLanguage);
    EXPECT_NE(tip.find("<b>start</b> — метка"), std::string::npos) << tip;
    EXPECT_NE(tip.find("<i>строка 3</i>"), std::string::npos) << tip;
    EXPECT_NE(HoverAt("repeat_char", 0).find("<b>repeat_char</b> — macro"), std::string::npos);
    // The first start is its own definition and gets no tip. mov is no name of the program.
    EXPECT_EQ(HoverAt("start", 0), ""); // its own definition
    EXPECT_EQ(HoverAt("mov", 0), "");   // not a name of the program's

    // A view with no program stands for one not built yet, and it gives no hover.
    TDefinitionHover none([] { return TProgramView{}; }, Texts(EnglishLanguage)); // no program ready
    EXPECT_FALSE(none.HoverAt({*lines_, {3, 8}}));
}

TEST_F(ProgramAssistsTest, CompletionOffersTheNamesInScopeWithMacroParameters) {
    std::vector<TCompletionItem> items = Offered("\tre"); // where a statement starts
    ASSERT_FALSE(items.empty());
    const auto macro = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.Text == "repeat_char"; });
    ASSERT_NE(macro, items.end());
    EXPECT_EQ(macro->Kind, "macro");
    EXPECT_EQ(macro->Hint, "count, char");
    EXPECT_EQ(macro->Priority, 0); // a macro is called where a statement starts

    items = Offered("\tcall pr");
    // Only print_num begins with "pr" among the program's names.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().Text, "print_num");
    EXPECT_EQ(items.front().Hint, "print_num proc near ; AX in decimal");
    EXPECT_EQ(items.front().Priority, 0); // an operand

    // "MS" matches msg without regard to letter case. The item keeps msg as it is written, and its
    // hint is the defining line.
    items = Offered("\tlea dx, MS"); // letter case ignored; the name as it is written
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().Text, "msg");
    EXPECT_EQ(items.front().Kind, "variable");
    EXPECT_EQ(items.front().Hint, "msg db 'Привет$'");
    EXPECT_TRUE(Offered("\tmov ax, 1").empty());
}

// Parameters are read in both the "name macro" and "macro name" orders, and the comment after ';'
// is dropped. A line with no parameters gives "", and so does "macros", which is not a macro.
TEST(ProgramAssistsCoreTest, ReadsAMacrosParameters) {
    EXPECT_EQ(MacroParameters("repeat_char macro count, char ; draws", "repeat_char"), "count, char");
    EXPECT_EQ(MacroParameters("MACRO repeat_char count, char", "repeat_char"), "count, char");
    EXPECT_EQ(MacroParameters("newline MACRO", "newline"), "");
    EXPECT_EQ(MacroParameters("macros db 1", "macros"), "");
}

} // namespace
} // namespace korvel
