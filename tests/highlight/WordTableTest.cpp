#include "WordTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvel {
namespace {

// Looks a word up as the scan does: from a buffer with room past the word's end, here filled
// with more word characters so that a look-up reading past the end would see them.
const TRuleSymbol* Look(const TWordTable& table, const std::string& word) {
    std::string buffer = word + "XXXXXXXXXXXXXXXX";
    return table.Find(reinterpret_cast<const uint8_t*>(buffer.data()), word.size());
}

TEST(WordTable, FindsExactlyTheWordsAddedAtEveryLength) {
    // Lengths around the eight bytes read at once and the sixteen of two reads.
    const std::vector<std::string> words = {"A",        "AX",        "MOV",        "PUSHA",           "ABCDEFG",
                                            "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJ", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ"};
    std::vector<std::unique_ptr<TRuleSymbol>> symbols;
    TWordTable table;
    EXPECT_EQ(Look(table, "A"), nullptr);
    for (const std::string& word : words) {
        symbols.push_back(std::make_unique<TRuleSymbol>(word, nullptr));
        table.Add(word, symbols.back().get());
    }
    for (size_t index = 0; index < words.size(); ++index) EXPECT_EQ(Look(table, words[index]), symbols[index].get()) << words[index];

    struct TMissing {
        std::string Word;
        const char* Why;
    };
    const TMissing missing[] = {
        {"M", "a prefix"},          {"MO", "a prefix"},
        {"MOVX", "run on"},         {"AXX", "run on by the buffer's own next byte"},
        {"ABCDEFGHX", "differs after eight"}, {"ABCDEFGHIJKLMNOX", "differs in the last of sixteen"},
        {"XBCDEFGHIJKLMNOPQ", "differs in the first"}, {"ABCDEFGHIJKLMNOPQR", "longer than any"},
        {"mov", "another letter case"},
    };
    for (const TMissing& word : missing) EXPECT_EQ(Look(table, word.Word), nullptr) << word.Word << ": " << word.Why;
}

TEST(WordTable, KeepsTheFirstSymbolOfAWordAndEveryWordAsItGrows) {
    TWordTable table;
    std::vector<std::unique_ptr<TRuleSymbol>> symbols;
    std::vector<std::string> words;
    for (int index = 0; index < 2000; ++index) {
        words.push_back("W" + std::to_string(index * 7919));
        symbols.push_back(std::make_unique<TRuleSymbol>(words.back(), nullptr));
        table.Add(words.back(), symbols.back().get());
    }
    const TRuleSymbol later("W0", nullptr);
    table.Add("W0", &later);
    for (size_t index = 0; index < words.size(); ++index) ASSERT_EQ(Look(table, words[index]), symbols[index].get()) << words[index];
    EXPECT_EQ(Look(table, "W1"), nullptr);
}

} // namespace
} // namespace korvel
