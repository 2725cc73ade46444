// The reference's look-ups: by word and kind, by prefix, and services by interrupt and AH or AX.
#include "Reference.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

const TReference& SmallReference() {
    static const TReference reference = TReference::FromSources(
        {{"small.ref",
          "[instruction AND]\ncpu: 8086\nflags: O=0 C=0\ntitle.en: And\ntitle.ru: И\n"
          "[operator AND]\ntitle.en: Bitwise and\ntitle.ru: Побитовое И\n"
          "[instruction JE JZ]\ncpu: 8086\nflags: none\ntitle.en: Jump if equal\ntitle.ru: Переход, если равно\n"
          "[instruction JMP]\ncpu: 8086\nflags: none\ntitle.en: Jump\ntitle.ru: Переход\n"
          "[directive .MODEL MODEL]\ntitle.en: Memory model\ntitle.ru: Модель памяти\n"
          "[symbol @data]\ntitle.en: Data group\ntitle.ru: Группа данных\n"
          "[service 21h AH=44h]\ntitle.en: IOCTL\ntitle.ru: IOCTL\n"
          "[service 21h AX=4400h]\ntitle.en: Device information\ntitle.ru: Сведения об устройстве\n"
          "[service 21h AH=09h]\ntitle.en: Print\ntitle.ru: Вывод строки\n"
          "[service 10h AH=00h]\ntitle.en: Video mode\ntitle.ru: Видеорежим\n"
          "[service 21h AH=01h]\ntitle.en: Read a key\ntitle.ru: Ввод символа\n"}});
    return reference;
}

std::vector<std::string> Names(const std::vector<const TReferenceEntry*>& entries) {
    std::vector<std::string> names;
    for (const TReferenceEntry* entry : entries) {
        names.push_back(std::string(ReferenceKindName(entry->Kind)) + " " + entry->Name());
    }
    return names;
}

TEST(ReferenceLookupTest, FindsAnEntryByAnyOfItsWordsInAnyLetterCase) {
    const TReference& reference = SmallReference();
    ASSERT_TRUE(reference.Errors().empty());
    const TReferenceEntry* je = reference.Find("je", TReferenceKind::Instruction);
    ASSERT_NE(je, nullptr);
    EXPECT_EQ(reference.Find("Jz", TReferenceKind::Instruction), je);
    EXPECT_EQ(reference.Find("JE", TReferenceKind::Directive), nullptr);
    EXPECT_EQ(reference.Find("J", TReferenceKind::Instruction), nullptr);
    EXPECT_EQ(reference.Find("JEE", TReferenceKind::Instruction), nullptr);
    EXPECT_EQ(reference.Find("", TReferenceKind::Instruction), nullptr);
    EXPECT_EQ(reference.Find("model", TReferenceKind::Directive), reference.Find(".Model", TReferenceKind::Directive));
    EXPECT_NE(reference.Find("@DATA", TReferenceKind::Symbol), nullptr);
    EXPECT_EQ(Names(reference.FindAll("and")), (std::vector<std::string>{"instruction AND", "operator AND"}));
    EXPECT_EQ(reference.Count(TReferenceKind::Instruction), 3u);
    EXPECT_EQ(reference.Count(TReferenceKind::Service), 5u);
}

TEST(ReferenceLookupTest, ListsTheWordsThatStartWithWhatIsTyped) {
    const TReference& reference = SmallReference();
    std::vector<std::string> words;
    for (const TReferenceWord& word : reference.WordsStartingWith("j")) words.emplace_back(word.Word);
    EXPECT_EQ(words, (std::vector<std::string>{"JE", "JMP", "JZ"}));
    EXPECT_EQ(reference.WordsStartingWith("JMPX").size(), 0u);
    EXPECT_EQ(reference.WordsStartingWith("").size(), reference.Words().size());
    // The index lists every word once per entry, services aside, sorted ignoring case.
    ASSERT_EQ(reference.Words().size(), 8u);
    EXPECT_EQ(reference.Words().front().Word, ".MODEL");
    EXPECT_EQ(reference.Words()[1].Word, "@data");
}

TEST(ReferenceLookupTest, FindsAServiceByAxFirstThenByAh) {
    const TReference& reference = SmallReference();
    struct Case {
        uint8_t interrupt;
        uint8_t ah;
        std::optional<uint8_t> al;
        const char* title; // nullptr for none
    };
    const Case cases[] = {
        {0x21, 0x44, 0x00, "Device information"},
        {0x21, 0x44, 0x01, "IOCTL"},
        {0x21, 0x44, std::nullopt, "IOCTL"},
        {0x21, 0x09, 0x24, "Print"},
        {0x21, 0x09, std::nullopt, "Print"},
        {0x21, 0x4C, std::nullopt, nullptr},
        {0x10, 0x09, std::nullopt, nullptr},
        {0x10, 0x00, 0x03, "Video mode"},
    };
    for (const Case& c : cases) {
        const TReferenceEntry* found = reference.FindService(c.interrupt, c.ah, c.al);
        if (c.title == nullptr) {
            EXPECT_EQ(found, nullptr) << int(c.interrupt) << " " << int(c.ah);
        } else {
            ASSERT_NE(found, nullptr) << int(c.interrupt) << " " << int(c.ah);
            EXPECT_EQ(found->In(TReferenceLanguage::English).Title, c.title);
        }
    }
    EXPECT_EQ(Names(reference.Services(0x21)),
              (std::vector<std::string>{"service INT 21h, AH = 01h", "service INT 21h, AH = 09h",
                                        "service INT 21h, AH = 44h", "service INT 21h, AX = 4400h"}));
    EXPECT_TRUE(reference.Services(0x16).empty());
}

} // namespace
} // namespace korvel
