// Our own Russian corpus: comments and strings of assembly programs (russian.asm, UTF-8), and the
// same text in each code page (russian.<code page>, written by an independent converter). Samples
// cut from it feed the detection test and the benchmark's accuracy table.
#pragma once

#include "FileIO.h"
#include "TextCodec.h"

#include <string>
#include <vector>

namespace korvel::test {

inline std::string ReadCorpusFile(const std::string& name) {
    return ReadFileBytes(std::string(KORVEL_ENCODINGS_DIR) + "/" + name);
}

inline bool IsRussianLetter(char32_t c) { return (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё'; }

// Pieces of `text` that start at a word and end at the first word end after `minLetters` Russian
// letters (one from every word start that leaves enough text); with 0, every word alone.
inline std::vector<std::u32string> CorpusSamples(const std::u32string& text, int minLetters) {
    std::vector<std::u32string> samples;
    for (size_t start = 0; start < text.size(); ++start) {
        if (!IsRussianLetter(text[start]) || (start > 0 && IsRussianLetter(text[start - 1]))) continue;
        int letters = 0;
        size_t end = start;
        while (end < text.size() && (IsRussianLetter(text[end]) || letters < minLetters)) {
            if (IsRussianLetter(text[end])) ++letters;
            ++end;
        }
        if (letters >= minLetters) samples.push_back(text.substr(start, end - start));
    }
    return samples;
}

// The lengths of the accuracy table, in Russian letters (0: one word); the last is a page.
inline constexpr int SampleLengths[] = {0, 5, 10, 20, 40, 80, 160, 1500};

} // namespace korvel::test
