#include "EncodingDetection.h"
#include "RussianCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korvel {
namespace {

const TTextEncoding CodePages[] = {TTextEncoding::Windows1251, TTextEncoding::Cp866, TTextEncoding::Koi8R};

std::u32string CorpusText() { return Decode(TTextEncoding::Utf8, test::ReadCorpusFile("russian.asm")); }

TEST(EncodingDetection, CodePageTablesAgreeWithAnIndependentConverter) {
    const std::u32string text = CorpusText();
    const std::pair<TTextEncoding, const char*> files[] = {
        {TTextEncoding::Windows1251, "russian.cp1251"}, {TTextEncoding::Cp866, "russian.cp866"}, {TTextEncoding::Koi8R, "russian.koi8r"}};
    for (const auto& [encoding, file] : files) {
        SCOPED_TRACE(file);
        const std::string bytes = test::ReadCorpusFile(file);
        EXPECT_EQ(EncodeExactly(encoding, text), bytes);
        EXPECT_EQ(Decode(encoding, bytes), text);
    }
}

TEST(EncodingDetection, WholeCorpusFilesAreRecognised) {
    EXPECT_EQ(DetectEncoding(test::ReadCorpusFile("russian.asm")), TTextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding(test::ReadCorpusFile("russian.cp1251")), TTextEncoding::Windows1251);
    EXPECT_EQ(DetectEncoding(test::ReadCorpusFile("russian.cp866")), TTextEncoding::Cp866);
    EXPECT_EQ(DetectEncoding(test::ReadCorpusFile("russian.koi8r")), TTextEncoding::Koi8R);
}

// At twenty letters and more, at least 99 samples in a hundred must come out right in every code
// page; the benchmark prints the whole table.
TEST(EncodingDetection, TwentyLettersAreEnoughForEachCodePage) {
    const std::u32string text = CorpusText();
    for (const int length : {20, 40, 160}) {
        const std::vector<std::u32string> samples = test::CorpusSamples(text, length);
        ASSERT_GT(samples.size(), 100u);
        for (const TTextEncoding encoding : CodePages) {
            size_t right = 0;
            std::u32string firstWrong;
            for (const std::u32string& sample : samples) {
                if (DetectEncoding(Encode(encoding, sample)) == encoding) {
                    ++right;
                } else if (firstWrong.empty()) {
                    firstWrong = sample;
                }
            }
            EXPECT_GE(right * 100, samples.size() * 99)
                << EncodingName(encoding) << " at " << length << " letters: " << right << " of " << samples.size()
                << "; first wrong: " << Encode(TTextEncoding::Utf8, firstWrong);
        }
    }
}

TEST(EncodingDetection, TypicalLinesOfDosAndWindowsSources) {
    struct Case {
        const char32_t* text;
        TTextEncoding encoding;
    };
    const Case cases[] = {
        // Capitals only: a message meant to stand out.
        {U"msg db 'ОШИБКА ЗАПИСИ НА ДИСК',13,10,'$'", TTextEncoding::Windows1251},
        {U"msg db 'ОШИБКА ЗАПИСИ НА ДИСК',13,10,'$'", TTextEncoding::Cp866},
        {U"msg db 'ОШИБКА ЗАПИСИ НА ДИСК',13,10,'$'", TTextEncoding::Koi8R},
        // A DOS frame of box drawing around the text, which reads as letters in the other pages.
        {U"db '╔════════════════════════╗'\r\ndb '║  Главное меню программы ║'\r\ndb '╚════════════════════════╝'",
         TTextEncoding::Cp866},
        // Typography that Windows editors put in.
        {U"; Вывод строки «Привет» — это функция № 9", TTextEncoding::Windows1251},
        // Letters with ё and a capital at the start.
        {U"; Ещё одна проверка: всё ли введено?", TTextEncoding::Koi8R},
        {U"; Ещё одна проверка: всё ли введено?", TTextEncoding::Cp866},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)) + ": " + Encode(TTextEncoding::Utf8, c.text));
        EXPECT_EQ(DetectEncoding(EncodeExactly(c.encoding, c.text)), c.encoding);
    }
}

TEST(EncodingDetection, MostlyUtf8WithAStrayByteStaysUtf8) {
    // Valid UTF-8 Russian with one byte of an 8-bit page pasted in: UTF-8 keeps the many letters
    // readable, where any code page would garble them all.
    const std::string text = Encode(TTextEncoding::Utf8, U"; Читаем символ с клавиатуры и проверяем его") + "\xB9\n";
    EXPECT_EQ(DetectEncoding(text), TTextEncoding::Utf8);
}

TEST(EncodingDetection, StoppingEarlyGivesTheVerdictOfTheWholeText) {
    const std::u32string text = CorpusText();
    for (const TTextEncoding encoding : CodePages) {
        for (const std::u32string& sample : test::CorpusSamples(text, 400)) {
            const std::string bytes = Encode(encoding, sample);
            const std::vector<TEncodingLikelihood> scores = RussianLikelihoods(bytes);
            const auto best = std::max_element(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.Score < b.Score; });
            ASSERT_EQ(MostLikelyEncoding(bytes), best->Encoding) << Encode(TTextEncoding::Utf8, sample);
        }
    }
}

} // namespace
} // namespace korvel
