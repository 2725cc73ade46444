#include "AsciiCase.h"
#include "DirectoryListing.h"
#include "ProfileFile.h"
#include "TemplatesManager.h"
#include "TextCodec.h"
#include "WorkingDirectory.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korvel {
namespace {

// The words of a line before its comment, upper-cased.
std::vector<std::string> WordsOf(const std::string& line) {
    std::string code = line.substr(0, line.find(';'));
    for (char& c : code) c = AsciiUpper(c);
    std::istringstream stream(code);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

size_t CountWord(const std::vector<std::string>& lines, const std::string& word) {
    size_t count = 0;
    for (const std::string& line : lines)
        for (const std::string& w : WordsOf(line)) count += w == word;
    return count;
}

// The templates in data/ are what every user starts with: they must all load, in both languages.
TEST(ShippedTemplatesTest, LoadCleanlyInBothLanguages) {
    test::ScopedWorkingDirectory inData(std::string(KORVEL_SOURCE_DIR) + "/data");
    TTemplatesManager english;
    TTemplatesManager russian;
    english.LoadTemplates("English");
    russian.LoadTemplates("Russian");

    // Every shipped file belongs to a pair.
    EXPECT_GE(english.Count(), 8);
    EXPECT_EQ(static_cast<size_t>(english.Count()), ListDirectory("./Templates/", "*.ini").size());
    EXPECT_EQ(static_cast<size_t>(english.Count()), ListDirectory("./Templates/", "*.txt").size());
    ASSERT_EQ(english.Count(), russian.Count());

    for (size_t i = 0; i < english.Entries().size(); ++i) {
        const RTemplate& en = english.Entries()[i];
        const RTemplate& ru = russian.Entries()[i];
        SCOPED_TRACE(en.Description);
        for (const std::string* description : {&en.Description, &ru.Description}) {
            EXPECT_NE(*description, "Error");
            EXPECT_FALSE(description->empty());
            EXPECT_TRUE(IsValidUtf8(*description));
            // The list box is 145 pixels wide.
            EXPECT_LE(Decode(TTextEncoding::Utf8, *description).size(), 24u);
        }
        EXPECT_NE(en.Description, ru.Description);
        EXPECT_EQ(en.Lines, ru.Lines);
        ASSERT_FALSE(en.Lines.empty());

        for (const std::string& line : en.Lines) {
            SCOPED_TRACE(line);
            // ASCII reads the same in every code page the editor may take the document for.
            for (char c : line) EXPECT_TRUE(c == '\t' || (c >= ' ' && c <= '~'));
            EXPECT_FALSE(!line.empty() && line.front() == ' ') << "indent with tabs";
            EXPECT_FALSE(!line.empty() && (line.back() == ' ' || line.back() == '\t')) << "trailing blank";
        }
        EXPECT_EQ(CountWord(en.Lines, "PROC"), CountWord(en.Lines, "ENDP"));
        EXPECT_EQ(CountWord(en.Lines, "MACRO"), CountWord(en.Lines, "ENDM"));
    }
}

// "Main" carries the descriptions too, so a file that loses its "Description" section still
// reads well.
TEST(ShippedTemplatesTest, EveryDescriptionHasAFallback) {
    const std::string folder = std::string(KORVEL_SOURCE_DIR) + "/data/Templates/";
    for (const TDirectoryEntry& entry : ListDirectory(folder, "*.ini")) {
        SCOPED_TRACE(entry.Name);
        const TProfileFile descriptions(folder + entry.Name);
        for (const char* language : {"English", "Russian"}) {
            EXPECT_NE(descriptions.ReadString("Main", language, "Error"), "Error") << language;
            EXPECT_NE(descriptions.ReadString("Description", language, "Error"), "Error") << language;
        }
    }
}

} // namespace
} // namespace korvel
