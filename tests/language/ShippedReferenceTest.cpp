// The reference shipped in data/Reference against the rules shipped in data/Syntax.hgl: it loads
// without a problem, every word the rules colour has its entry in both languages, and every
// example is coloured by the rules without a word they should know and do not.
#include "Reference.h"
#include "ReferenceServiceCall.h"

#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

#include "AsciiCase.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

namespace korvel {
namespace {

const TReference& Shipped() {
    static const TReference reference = TReference::LoadFolder(std::string(KORVEL_SOURCE_DIR) + "/data/Reference");
    return reference;
}

TRuleHighlighter& ShippedRules() {
    static const std::unique_ptr<TRuleHighlighter> rules = [] {
        auto highlighter = std::make_unique<TRuleHighlighter>();
        highlighter->LoadFromFile(test::ShippedRulesPath());
        return highlighter;
    }();
    return *rules;
}

// The kinds of entry that may explain a word of each keyword group of the rules.
const std::map<std::string, std::set<TReferenceKind>>& KindsOfGroups() {
    static const std::map<std::string, std::set<TReferenceKind>> kinds = {
        {"Instructions", {TReferenceKind::Instruction}},
        {"Directives", {TReferenceKind::Directive}},
        {"Registers", {TReferenceKind::Register}},
        {"Operators", {TReferenceKind::Operator, TReferenceKind::Keyword, TReferenceKind::Symbol}},
    };
    return kinds;
}

bool HasCyrillic(std::string_view text) {
    // Cyrillic letters are U+0400 to U+04FF: lead bytes D0 to D3 in UTF-8.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xD0 && byte <= 0xD3) return true;
    }
    return false;
}

// A word of letters (with the digits, dots, at signs and the like that names take), not a sign
// such as "=", "?" or "$".
bool IsWord(std::string_view token) {
    for (const char c : token) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

TEST(ShippedReferenceTest, LoadsWithoutAProblem) {
    for (const TReferenceError& error : Shipped().Errors()) ADD_FAILURE() << error.Text();
    std::cout << "Reference entries:";
    for (size_t kind = 0; kind < kReferenceKindCount; ++kind) {
        std::cout << " " << ReferenceKindName(static_cast<TReferenceKind>(kind)) << " "
                  << Shipped().Count(static_cast<TReferenceKind>(kind)) << ";";
    }
    std::cout << " words " << Shipped().Words().size() << "\n";
}

TEST(ShippedReferenceTest, EveryWordTheRulesColourHasAnEntryInBothLanguages) {
    const TRuleRange& root = ShippedRules().RootRange();
    size_t checked = 0;
    for (size_t group = 0; group < root.SymbolGroupCount(); ++group) {
        const TRuleSymbolGroup& symbols = root.SymbolGroupAt(group);
        const auto kinds = KindsOfGroups().find(symbols.Name);
        ASSERT_NE(kinds, KindsOfGroups().end()) << "a keyword group the test does not know: " << symbols.Name;
        for (const std::string& word : symbols.Keywords) {
            const TReferenceEntry* found = nullptr;
            for (const TReferenceEntry* entry : Shipped().FindAll(word)) {
                if (found == nullptr && kinds->second.contains(entry->Kind)) found = entry;
            }
            ++checked;
            if (found == nullptr) {
                ADD_FAILURE() << symbols.Name << ": no entry for " << word;
                continue;
            }
            EXPECT_FALSE(found->In(TReferenceLanguage::English).Title.empty()) << word;
            EXPECT_FALSE(found->In(TReferenceLanguage::Russian).Title.empty()) << word;
        }
    }
    EXPECT_GT(checked, 600u);
}

TEST(ShippedReferenceTest, EachLanguageIsWrittenInItsOwnAlphabet) {
    for (const TReferenceEntry& entry : Shipped().Entries()) {
        const TReferenceTexts& english = entry.In(TReferenceLanguage::English);
        const TReferenceTexts& russian = entry.In(TReferenceLanguage::Russian);
        const std::string where = entry.File + ":" + std::to_string(entry.Line) + " " + entry.Name();
        EXPECT_TRUE(HasCyrillic(russian.Title)) << where << ": " << russian.Title;
        if (!russian.Text.empty()) {
            EXPECT_TRUE(HasCyrillic(russian.Text)) << where;
        }
        for (const std::string* text : {&english.Title, &english.Text}) EXPECT_FALSE(HasCyrillic(*text)) << where;
        for (const auto* list : {&english.Inputs, &english.Outputs, &english.Errors}) {
            for (const std::string& line : *list) EXPECT_FALSE(HasCyrillic(line)) << where << ": " << line;
        }
    }
}

TEST(ShippedReferenceTest, ExamplesAreColouredWithoutAStrayWord) {
    TRuleHighlighter& rules = ShippedRules();
    const std::string keywordGroupPrefix = "r:g";
    for (const TReferenceEntry& entry : Shipped().Entries()) {
        const std::string where = entry.File + ":" + std::to_string(entry.Line) + " " + entry.Name();
        const bool mustShowItself =
            (entry.Kind == TReferenceKind::Instruction || entry.Kind == TReferenceKind::Directive) &&
            std::any_of(entry.Words.begin(), entry.Words.end(), IsWord);
        if (mustShowItself) {
            EXPECT_FALSE(entry.Examples.empty()) << where << ": no example";
        }
        bool showsItself = false;
        for (const std::string& example : entry.Examples) {
            rules.ResetLineState();
            const std::vector<test::TScannedToken> tokens = test::ScanTokens(rules, example);
            EXPECT_EQ(TRulePaths(rules.RootRange()).RangePath(rules.CurrentRange()), "r")
                << where << ": the example leaves a range open: " << example;
            for (const test::TScannedToken& token : tokens) {
                const bool keyword = token.Attributes.starts_with(keywordGroupPrefix);
                if (token.Attributes == "r:def" && IsWord(token.Text)) {
                    EXPECT_TRUE(Shipped().FindAll(token.Text).empty())
                        << where << ": the rules do not colour \"" << token.Text << "\" in: " << example;
                }
                for (const std::string& word : entry.Words) {
                    if (keyword && EqualsIgnoringCase(token.Text, word)) showsItself = true;
                }
            }
        }
        if (mustShowItself) {
            EXPECT_TRUE(showsItself) << where << ": no example shows the word coloured";
        }
    }
}

TEST(ShippedReferenceTest, TheServicesOfATypicalProgramAreFound) {
    const std::vector<std::string_view> program = {"\tmov dx, offset msg", "\tmov ah, 09h", "\tint 21h",
                                                   "\tmov ax, 4C00h", "\tint 21h"};
    const std::optional<TServiceCall> print = ServiceCallAt(std::span(program).first(3));
    const std::optional<TServiceCall> exit = ServiceCallAt(program);
    ASSERT_TRUE(print && exit);
    const TReferenceEntry* printing = Shipped().FindService(print->Interrupt, *print->Ah, print->Al);
    const TReferenceEntry* ending = Shipped().FindService(exit->Interrupt, *exit->Ah, exit->Al);
    ASSERT_TRUE(printing && ending);
    EXPECT_EQ(printing->Service, (TServiceNumber{0x21, 0x09, std::nullopt}));
    EXPECT_EQ(ending->Service, (TServiceNumber{0x21, 0x4C, std::nullopt}));
    for (const uint8_t interrupt : {0x21, 0x10, 0x16, 0x1A}) EXPECT_GE(Shipped().Services(interrupt).size(), 5u);
}

} // namespace
} // namespace korvel
