// Short names for the files of a build, given one after another as a build gives them.
#include "ShortNames.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ShortNamesTest, EachFileGetsAShortNameOfItsOwn) {
    TShortNameTable names({"V1.ASM", "v1.obj", "KORVEL.BAT", "SRC"});
    const std::pair<const char*, const char*> given[] = {
        {"io.inc", "IO.INC"},
        {"IO.INC", "IO~1.INC"}, // another folder's io.inc
        {"io.inc", "IO~2.INC"},
        {"longmacroname.inc", "LONGMA~1.INC"},
        {"longmacronames.inc", "LONGMA~2.INC"},
        {"мои макросы.inc", "INC~1.INC"},
        {"мои старые макросы.inc", "INC~2.INC"},
        {"with space.inc", "WITHSP~1.INC"},
        {"readme.text", "README~1.TEX"},
        {"v1.asm", "V1~1.ASM"},       // the document's name is taken
        {"V1.OBJ", "V1~1.OBJ"},       // and its object file's
        {"src", "SRC~1"},             // and the build's folders
        {"con.inc", "CON~1.INC"},     // never a device
        {"lpt1", "LPT1~1"},
        {"noext", "NOEXT"},
        {"a.b.inc", "AB~1.INC"},
        {".inc", "INC~1"},
        {"my_io.i", "MY_IO.I"},
    };
    for (const auto& [file, expected] : given) EXPECT_EQ(names.Give(file), expected) << file;
}

TEST(ShortNamesTest, NumbersGoOnPastNine) {
    TShortNameTable names({});
    std::string last;
    for (int i = 0; i < 12; ++i) last = names.Give("longmacroname.inc");
    EXPECT_EQ(last, "LONGM~12.INC");
}

} // namespace
} // namespace korvel
