// The reference files' reader: what a well-formed entry gives, and that every kind of mistake is
// reported with its file and line while the entries around it still load.
#include "Reference.h"
#include "ReferenceValues.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

std::vector<std::string> ErrorTexts(const TReference& reference) {
    std::vector<std::string> texts;
    for (const TReferenceError& error : reference.Errors()) texts.push_back(error.Text());
    return texts;
}

TReference FromText(const std::string& text, const std::string& name = "test.ref") {
    return TReference::FromSources({{name, text}});
}

// A minimal entry, to surround a broken one.
constexpr const char* kGoodEntry = "[register AX]\ncpu: 8086\nbits: 16\ntitle.en: Accumulator\ntitle.ru: Аккумулятор\n";

TEST(ReferenceReaderTest, ReadsEveryFieldOfAnEntry) {
    const TReference reference = FromText(
        "# a comment, then a blank line\n"
        "\n"
        "[instruction LOOPE LOOPZ]\r\n"
        "cpu: 8086\n"
        "flags: C=1 z=* O=? D=0\n"
        "form: rel8\n"
        "form: rel16\n"
        "example: loope again\n"
        "see: LOOP, register CX, INT 21h AX=4C00h\n"
        "title.en: Loop while\n"
        "  equal\n"
        "title.ru: Цикл, пока равно\n"
        "text.en: First line,\n"
        "\tsecond line.\n"
        "text.ru: Текст.\n"
        "[instruction LOOP]\ncpu: 8086\nflags: none\ntitle.en: Loop\ntitle.ru: Цикл\n"
        "[register CX]\ncpu: 8086\nbits: 16\nparts: CX = CH:CL\ntitle.en: Count\ntitle.ru: Счётчик\n"
        "[service 21h AX=4C00h]\n"
        "in.en: AL = return code\nin.ru: AL = код возврата\n"
        "out.en: none\nout.ru: нет\n"
        "errors.en: none\nerrors.ru: нет\n"
        "title.en: Exit\ntitle.ru: Завершение\n"
        "[flag CF]\nbit: 0\ntitle.en: Carry\ntitle.ru: Перенос\n");
    ASSERT_EQ(ErrorTexts(reference), std::vector<std::string>{});
    ASSERT_EQ(reference.Entries().size(), 5u);

    const TReferenceEntry& loop = reference.Entries()[0];
    EXPECT_EQ(loop.Kind, TReferenceKind::Instruction);
    EXPECT_EQ(loop.Words, (std::vector<std::string>{"LOOPE", "LOOPZ"}));
    EXPECT_EQ(loop.Processor, TProcessor::I8086);
    TFlagEffects flags{};
    flags[0] = TFlagEffect::Undefined; // O
    flags[1] = TFlagEffect::Cleared;   // D
    flags[5] = TFlagEffect::Modified;  // Z
    flags[8] = TFlagEffect::Set;       // C
    EXPECT_EQ(loop.Flags, flags);
    EXPECT_EQ(loop.Forms, (std::vector<std::string>{"rel8", "rel16"}));
    EXPECT_EQ(loop.Examples, std::vector<std::string>{"loope again"});
    ASSERT_EQ(loop.SeeAlso.size(), 3u);
    EXPECT_EQ(loop.SeeAlso[0], (TReferenceLink{std::nullopt, "LOOP", std::nullopt}));
    EXPECT_EQ(loop.SeeAlso[1], (TReferenceLink{TReferenceKind::Register, "CX", std::nullopt}));
    EXPECT_EQ(loop.SeeAlso[2].Service, (TServiceNumber{0x21, 0x4C, 0x00}));
    EXPECT_EQ(loop.In(TReferenceLanguage::English).Title, "Loop while equal");
    EXPECT_EQ(loop.In(TReferenceLanguage::English).Text, "First line, second line.");
    EXPECT_EQ(loop.In(TReferenceLanguage::Russian).Title, "Цикл, пока равно");
    EXPECT_EQ(loop.File, "test.ref");
    EXPECT_EQ(loop.Line, 3u);

    const TReferenceEntry& exit = reference.Entries()[3];
    EXPECT_EQ(exit.Kind, TReferenceKind::Service);
    EXPECT_EQ(exit.Name(), "INT 21h, AX = 4C00h");
    EXPECT_EQ(exit.In(TReferenceLanguage::Russian).Inputs, std::vector<std::string>{"AL = код возврата"});
    EXPECT_EQ(reference.Entries()[4].Bit, 0);
    EXPECT_EQ(reference.Entries()[2].Parts, std::vector<std::string>{"CX = CH:CL"});
}

TEST(ReferenceReaderTest, ReportsEachMistakeWithItsLineAndKeepsTheOtherEntries) {
    struct Case {
        const char* broken; // placed between two good entries, from line 6
        const char* error;
    };
    const Case cases[] = {
        {"[instruction MOV\n", "test.ref:6: a header ends with ']': [KIND WORD...]"},
        {"[opcode MOV]\n", "test.ref:6: a header starts with a kind: instruction, directive, operator, keyword, "
                           "symbol, register, flag or service"},
        {"[]\n", "test.ref:6: a header starts with a kind: instruction, directive, operator, keyword, symbol, "
                 "register, flag or service"},
        {"[directive]\n", "test.ref:6: the header names no word: [directive WORD...]"},
        {"[directive IF if]\n", "test.ref:6: the header names if twice"},
        {"[service 21h]\n", "test.ref:6: a service's header is [service 21h AH=09h] or [service 21h AX=4400h]"},
        {"[service 121h AH=09h]\n", "test.ref:6: a service's header is [service 21h AH=09h] or [service 21h AX=4400h]"},
        {"[service 21h BH=09h]\n", "test.ref:6: a service's header is [service 21h AH=09h] or [service 21h AX=4400h]"},
        {"[service 21h AX=14C00h]\n", "test.ref:6: a service's header is [service 21h AH=09h] or [service 21h AX=4400h]"},
        {"[directive END]\ntitle.en x\n", "test.ref:7: a field is written \"key: value\""},
        {"[directive END]\ncolour: red\n", "test.ref:7: unknown field \"colour\""},
        {"[directive END]\ncpu: 8086\n", "test.ref:7: a directive has no field \"cpu\""},
        {"[directive END]\ntitle: End\n", "test.ref:7: \"title\" is written once per language: title.en and title.ru"},
        {"[directive END]\ntitle.de: Ende\n", "test.ref:7: \"title\" is written once per language: title.en and title.ru"},
        {"[directive END]\nexample.en: end\n", "test.ref:7: \"example\" is the same in every language: write \"example:\""},
        {"[directive END]\ntitle.en:\n", "test.ref:7: \"title.en\" has no value"},
        {"[directive END]\ntitle.en: End\ntitle.en: Stop\n", "test.ref:8: \"title.en\" is given twice"},
        {"[instruction NOP]\ncpu: 8088\n", "test.ref:7: cpu is one of 8086, 186, 286, 386, 486, 586, 8087, 287, 387, not \"8088\""},
        {"[instruction NOP]\nflags: C=2\n",
         "test.ref:7: flags are \"none\" or items such as \"C=1 Z=* A=?\" (a letter of ODITSZAPC, then =0, =1, =* or "
         "=?), not \"C=2\""},
        {"[instruction NOP]\nflags: X=1\n",
         "test.ref:7: flags are \"none\" or items such as \"C=1 Z=* A=?\" (a letter of ODITSZAPC, then =0, =1, =* or "
         "=?), not \"X=1\""},
        {"[instruction NOP]\nflags: C=1 C=0\n", "test.ref:7: the flag C is given twice"},
        {"[register AL]\nbits: eight\n", "test.ref:7: bits is a number from 0 to 80, not \"eight\""},
        {"[flag CF]\nbit: 32\n", "test.ref:7: bit is a number from 0 to 31, not \"32\""},
        {"[directive END]\nsee: IF,\n",
         "test.ref:7: \"\" is no link: write WORD, KIND WORD or INT 21h AH=09h, separated by commas"},
        {"[directive END]\nsee: INT 21h\n",
         "test.ref:7: \"INT 21h\" is no link: write WORD, KIND WORD or INT 21h AH=09h, separated by commas"},
        {"[directive END]\nsee: service 21h\n",
         "test.ref:7: \"service 21h\" is no link: write WORD, KIND WORD or INT 21h AH=09h, separated by commas"},
        {"[instruction NOP]\ncpu: 8086\n  more\n",
         "test.ref:8: a line that starts with a blank goes on a text, a form or an example above it"},
        {"[directive END]\nexample: end\n", "test.ref:6: END: no title.en and title.ru"},
        {"[directive END]\ntitle.en: End\n", "test.ref:6: END: has title.en but no title.ru"},
        {"[directive END]\ntitle.ru: Конец\n", "test.ref:6: END: has title.ru but no title.en"},
        {"[directive END]\ntitle.en: End\ntitle.ru: Конец\ntext.ru: Конец программы.\n",
         "test.ref:6: END: has text.ru but no text.en"},
        {"[instruction NOP]\ntitle.en: No operation\ntitle.ru: Нет операции\nflags: none\n", "test.ref:6: NOP: no cpu"},
        {"[service 21h AH=09h]\ntitle.en: Print\ntitle.ru: Вывод\nin.en: DS:DX = string\nin.en: AL = x\nin.ru: DS:DX = строка\n",
         "test.ref:6: INT 21h, AH = 09h: in.en has 2 lines but in.ru has 1"},
        {"[directive END]\ntitle.en: End \xC0\xAF\ntitle.ru: Конец\n",
         "test.ref:7: the line is not UTF-8 text (save the file as UTF-8)"},
        {"[directive END]\ntitle.en: End \xED\xA0\x80\ntitle.ru: Конец\n",
         "test.ref:7: the line is not UTF-8 text (save the file as UTF-8)"},
        {"[directive END]\ntitle.en: End \xE2\x82\ntitle.ru: Конец\n",
         "test.ref:7: the line is not UTF-8 text (save the file as UTF-8)"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(kGoodEntry) + c.broken + "[register BX]\ncpu: 8086\nbits: 16\n"
                                 "title.en: Base\ntitle.ru: База\n";
        const TReference reference = FromText(text);
        EXPECT_EQ(ErrorTexts(reference), std::vector<std::string>{c.error}) << c.broken;
        EXPECT_NE(reference.Find("AX", TReferenceKind::Register), nullptr) << c.broken;
        EXPECT_NE(reference.Find("BX", TReferenceKind::Register), nullptr) << c.broken;
        EXPECT_EQ(reference.Entries().size(), 2u) << c.broken;
    }
}

TEST(ReferenceReaderTest, ALineBeforeAnyEntryIsAMistake) {
    const TReference reference = FromText("title.en: Orphan\n  and its continuation\n" + std::string(kGoodEntry));
    EXPECT_EQ(ErrorTexts(reference),
              (std::vector<std::string>{"test.ref:1: a field before the first entry's header ([KIND WORD...])",
                                        "test.ref:2: a line that starts with a blank goes on a text, a form or an "
                                        "example above it"}));
    EXPECT_EQ(reference.Entries().size(), 1u);
}

TEST(ReferenceReaderTest, EveryMistakeOfOneEntryIsReported) {
    const TReference reference =
        FromText("[instruction NOP]\ncpu: 8088\nflags: Q=1\ncolour: red\ntitle.en: No operation\ntitle.ru: Нет\n");
    EXPECT_EQ(reference.Errors().size(), 3u);
    EXPECT_TRUE(reference.Entries().empty());
}

TEST(ReferenceReaderTest, AnEntryOfTheSameWordAndKindIsRefusedWhereverItIs) {
    const TReference reference = TReference::FromSources(
        {{"a.ref", std::string(kGoodEntry) + "[instruction AND]\ncpu: 8086\nflags: none\ntitle.en: And\ntitle.ru: И\n"},
         {"b.ref", "[operator AND]\ntitle.en: And\ntitle.ru: И\n"
                   "[register BX ax]\ncpu: 8086\nbits: 16\ntitle.en: Twice\ntitle.ru: Дважды\n"
                   "[service 21h AH=09h]\ntitle.en: Print\ntitle.ru: Вывод\n"
                   "[service 21h AH=9]\ntitle.en: Print again\ntitle.ru: Снова\n"
                   "[service 21h AX=0900h]\ntitle.en: Print with AL\ntitle.ru: Вывод с AL\n"}});
    EXPECT_EQ(ErrorTexts(reference),
              (std::vector<std::string>{"b.ref:4: ax (register) is described already at a.ref:1",
                                        "b.ref:12: INT 21h, AH = 09h is described already at b.ref:9"}));
    EXPECT_NE(reference.Find("and", TReferenceKind::Instruction), nullptr);
    EXPECT_NE(reference.Find("and", TReferenceKind::Operator), nullptr);
    EXPECT_EQ(reference.Find("bx", TReferenceKind::Register), nullptr);
    EXPECT_EQ(reference.Services(0x21).size(), 2u);
}

TEST(ReferenceReaderTest, ALinkToNothingIsReportedAndDropped) {
    const TReference reference = FromText(
        "[directive END]\nsee: ENDP, directive MOV, INT 21h AH=4Ch, AX\ntitle.en: End\ntitle.ru: Конец\n" +
        std::string(kGoodEntry));
    EXPECT_EQ(ErrorTexts(reference),
              (std::vector<std::string>{"test.ref:1: END: \"see\" names ENDP, which has no entry",
                                        "test.ref:1: END: \"see\" names directive MOV, which has no entry",
                                        "test.ref:1: END: \"see\" names INT 21h, AH = 4Ch, which has no entry"}));
    const TReferenceEntry* end = reference.Find("END", TReferenceKind::Directive);
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->SeeAlso.size(), 1u);
    EXPECT_EQ(reference.Follow(end->SeeAlso[0]), reference.Find("AX", TReferenceKind::Register));
}

TEST(ReferenceReaderTest, AFolderGivesItsReferenceFilesInNameOrder) {
    test::TemporaryFolder folder;
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder.PathOf(name), std::ios::binary) << text;
    };
    write("b.ref", "[register BX]\ncpu: 8086\nbits: 16\ntitle.en: Base\ntitle.ru: База\n");
    write("A.ref", kGoodEntry);
    write("notes.txt", "[register CX]\n");
    std::filesystem::create_directory(folder.PathOf("old.ref"));
    std::filesystem::create_symlink(folder.PathOf("missing"), folder.PathOf("c.ref"));

    const TReference reference = TReference::LoadFolder(folder.Path().string());
    ASSERT_EQ(reference.Errors().size(), 1u);
    EXPECT_EQ(reference.Errors()[0].File, folder.PathOf("c.ref"));
    EXPECT_EQ(reference.Errors()[0].Line, 0u);
    EXPECT_NE(reference.Errors()[0].Message.find("Cannot open file"), std::string::npos) << reference.Errors()[0].Message;
    ASSERT_EQ(reference.Entries().size(), 2u);
    EXPECT_EQ(reference.Entries()[0].Name(), "AX");
    EXPECT_EQ(reference.Entries()[0].File, folder.PathOf("A.ref"));
    EXPECT_EQ(reference.Entries()[1].Name(), "BX");
}

TEST(ReferenceReaderTest, AFolderWithoutReferenceFilesIsAMistake) {
    test::TemporaryFolder folder;
    for (const std::string& path : {folder.Path().string(), folder.PathOf("missing")}) {
        const TReference reference = TReference::LoadFolder(path);
        EXPECT_EQ(ErrorTexts(reference), std::vector<std::string>{path + ": no reference files (*.ref) here"});
        EXPECT_TRUE(reference.Entries().empty());
    }
}

TEST(ReferenceReaderTest, NumbersAreHexadecimalWithAnHOrDecimal) {
    EXPECT_EQ(ParseReferenceNumber("21h", 0xFF), 0x21u);
    EXPECT_EQ(ParseReferenceNumber("0AH", 0xFF), 0x0Au);
    EXPECT_EQ(ParseReferenceNumber("4C00h", 0xFFFF), 0x4C00u);
    EXPECT_EQ(ParseReferenceNumber("33", 0xFF), 33u);
    EXPECT_EQ(ParseReferenceNumber("100h", 0xFF), std::nullopt);
    EXPECT_EQ(ParseReferenceNumber("0A", 0xFF), std::nullopt);
    EXPECT_EQ(ParseReferenceNumber("h", 0xFF), std::nullopt);
    EXPECT_EQ(ParseReferenceNumber("", 0xFF), std::nullopt);
    EXPECT_EQ(ParseReferenceNumber("123456789h", 0xFFFFFFFF), std::nullopt);
}

} // namespace
} // namespace korvel
