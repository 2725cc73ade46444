// Every way a run can end and every load problem has its words in both languages, with its
// particulars in them.
#include "Catalogues.h"
#include "MachineText.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(MachineTextTest, EveryEndingAndLoadProblemIsToldInBothLanguages) {
    const TCatalogue catalogue = KorvelRunCatalogue();
    TEnding ending;
    ending.Where = {0x0104, 0x0123};
    ending.Interrupt = 0x21;
    ending.Function = 0x5C;
    ending.Port = 0x61;
    ending.Limit = 60;
    ending.ReturnCode = 42;
    ending.Bytes = "0F FF";
    for (const char* language : {EnglishLanguage, RussianLanguage}) {
        const size_t index = catalogue.RequireLanguage(language);
        const TTextLookup text = [&](std::string_view key) { return catalogue.LookupString(key, index); };
        for (int reason = 0; reason <= static_cast<int>(TEndReason::UnterminatedString); ++reason) {
            ending.Reason = static_cast<TEndReason>(reason);
            const std::string said = DescribeEnding(ending, text);
            EXPECT_EQ(said.find("[DOS_"), std::string::npos) << said;
            EXPECT_EQ(said.find('%'), std::string::npos) << said;
            const bool hasAddress = ending.Reason != TEndReason::Exited;
            EXPECT_EQ(said.find("0104:0123") != std::string::npos, hasAddress) << said;
        }
        for (int problem = 0; problem <= static_cast<int>(TLoadProblem::CommandLineTooLong); ++problem) {
            const std::string said = DescribeLoadError(TLoadError(static_cast<TLoadProblem>(problem), "/w/PROG.EXE", "125"), text);
            EXPECT_EQ(said.find("[DOS_"), std::string::npos) << said;
            EXPECT_EQ(said.find('%'), std::string::npos) << said;
        }
    }
    const TTextLookup english = [&](std::string_view key) { return catalogue.LookupString(key, 0); };
    ending.Reason = TEndReason::UnsupportedService;
    EXPECT_EQ(DescribeEnding(ending, english), "INT 21h function 5Ch is not supported here; run the program in DOSBox (at 0104:0123).");
    ending.Reason = TEndReason::Exited;
    EXPECT_EQ(DescribeEnding(ending, english), "The program ended with return code 42.");
}

TEST(MachineTextTest, FillInReplacesOnlyTheNumberedPlaces) {
    EXPECT_EQ(FillIn("%1 and %2, %3 and 100%", {"a", "b"}), "a and b, %3 and 100%");
    EXPECT_EQ(FillIn("%2%1", {"x", "y"}), "yx");
}

} // namespace
} // namespace korvel
