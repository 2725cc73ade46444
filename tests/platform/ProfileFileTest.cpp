#include "ProfileFile.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ProfileFile, NamesMatchWithoutLetterCaseAndValuesAreTrimmedAndUnquoted) {
    const TProfileFile profile = TProfileFile::FromText(
        "; settings\r\n"
        "[main]\r\n"
        "  language =  Russian  \r\n"
        "Quoted=\"a b\"\n"
        "Single='c'\r"
        "Mismatched=\"d'\n"
        "Empty=\n"
        "EmptyQuotes=\"\"\n"
        "[Other]\n"
        "Language=English\n");
    EXPECT_EQ(profile.ReadString("MAIN", "Language", "x"), "Russian");
    EXPECT_EQ(profile.ReadString("Main", "quoted", "x"), "a b");
    EXPECT_EQ(profile.ReadString("Main", "Single", "x"), "c");
    EXPECT_EQ(profile.ReadString("Main", "Mismatched", "x"), "\"d'");
    EXPECT_EQ(profile.ReadString("Main", "Empty", "x"), "");
    EXPECT_EQ(profile.ReadString("Main", "EmptyQuotes", "x"), "");
    EXPECT_EQ(profile.ReadString("Main", "Missing", "x"), "x");
    EXPECT_EQ(profile.ReadString("Missing", "Language", "x"), "x");
    EXPECT_EQ(profile.ReadString("Other", "Language", "x"), "English");
}

TEST(ProfileFile, FirstSectionAndFirstKeyOfANameWin) {
    const TProfileFile profile = TProfileFile::FromText("[A]\nk=1\nk=2\n[a]\nk=3\nj=4\n");
    EXPECT_EQ(profile.ReadString("A", "k", ""), "1");
    EXPECT_EQ(profile.ReadString("A", "j", "none"), "none");
}

TEST(ProfileFile, LongValuesAreCut) {
    const std::string longValue(5000, 'v');
    const TProfileFile profile = TProfileFile::FromText("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(profile.ReadString("S", "k", "").size(), TProfileFile::MaxValueLength);
}

struct IntegerEntryCase {
    const char* value;
    int32_t expected;
};

TEST(ProfileFile, IntegersAreDecimalOrHexadecimalAndAnythingElseGivesTheDefault) {
    const IntegerEntryCase cases[] = {
        {"0", 0}, {"2", 2}, {"0x1", 1}, {"0X1", 1}, {"$10", 16}, {"-3", -3},
        {"true", 99}, {"", 99}, {"1.5", 99}, {"\"7\"", 7},
    };
    for (const IntegerEntryCase& c : cases) {
        const TProfileFile profile = TProfileFile::FromText(std::string("[Main]\nEnableTemplates=") + c.value + "\n");
        EXPECT_EQ(profile.ReadInteger("Main", "EnableTemplates", 99), c.expected) << c.value;
    }
    const TProfileFile profile = TProfileFile::FromText("[Main]\nA=2\nB=0\nC=true\n");
    EXPECT_TRUE(profile.ReadBool("Main", "A", false));
    EXPECT_FALSE(profile.ReadBool("Main", "B", true));
    EXPECT_FALSE(profile.ReadBool("Main", "C", false));
    EXPECT_TRUE(profile.ReadBool("Main", "Missing", true));
}

TEST(ProfileFile, AMissingFileReadsAsEmpty) {
    const TProfileFile profile("/nonexistent/korvel/Settings.ini");
    EXPECT_EQ(profile.ReadString("Main", "Language", "English"), "English");
    EXPECT_EQ(profile.ReadInteger("Main", "EnableTemplates", 0), 0);
}

TEST(ProfileFile, AByteOrderMarkDoesNotHideTheFirstSection) {
    const TProfileFile profile = TProfileFile::FromText("\xEF\xBB\xBF[Main]\nLanguage=Russian\n");
    EXPECT_EQ(profile.ReadString("Main", "Language", ""), "Russian");
}

} // namespace
} // namespace korvel
