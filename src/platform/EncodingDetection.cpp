#include "EncodingDetection.h"

#include "CodePages.h"

#include <array>
#include <cmath>

namespace korvel {

namespace {

// Russian letters by index: а to я (0 to 31), then ё (32).
constexpr int LetterCount = 33;
constexpr int LetterYo = 32;
constexpr int LetterHardSign = 26;  // ъ
constexpr int LetterYery = 27;      // ы
constexpr int LetterSoftSign = 28;  // ь

// How often each letter occurs in Russian prose, per ten thousand letters.
constexpr std::array<double, LetterCount> LetterFrequency = {
    801, 159, 454, 170, 298, 845, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,  // а..п
    473, 547, 626, 262, 26, 97, 48, 144, 73, 36, 4, 190, 174, 32, 64, 201,          // р..я
    4,                                                                               // ё
};

constexpr bool IsVowel(int letter) {
    // а е и о у ы э ю я ё
    return letter == 0 || letter == 5 || letter == 8 || letter == 14 || letter == 19 || letter == 27 ||
           letter == 29 || letter == 30 || letter == 31 || letter == LetterYo;
}

// The weights, in nats. A capital costs a little at a word's start, less inside a word of capitals
// (once the word is known to be one), and much after a small letter; the others punish what
// Russian text does not do: three vowels or five consonants in a row, a letter thrice.
constexpr double CapitalAtWordStart = -1.2;
constexpr double CapitalAfterCapital = -0.5;
constexpr double CapitalAfterSmall = -5;
constexpr double ImpossibleSpelling = -4;
constexpr double LongConsonantRun = -2.5;
constexpr double LongVowelRun = -2.5;
constexpr double TripleLetter = -4;
// Box drawing: a DOS frame is a run of one line character between its corners, where a word of
// another code page read as box drawing changes character at every step.
constexpr double FrameStart = -3.5;
constexpr double FrameRepeated = -0.3;
constexpr double FrameChanged = -6;
constexpr double FrameTouchingLetter = -3;
constexpr double TypographyWeight = -2.5;  // « » — № and the like
constexpr double ForeignWeight = -7;       // letters of other languages, control codes, broken bytes

// A verdict this far ahead is final; a hundred letters of real text give about that much.
constexpr double DecisiveLead = 250;

enum class TKind : uint8_t { Boundary, Small, Capital, Frame, Typography, Foreign };

struct TCharInfo {
    TKind Kind = TKind::Boundary;
    int8_t Letter = -1;
    char16_t Code = 0;  // of box drawing
};

TCharInfo Classify(char32_t c) {
    if (c < 0x80) return {};
    if (c >= 0x0430 && c <= 0x044F) return {TKind::Small, static_cast<int8_t>(c - 0x0430)};
    if (c >= 0x0410 && c <= 0x042F) return {TKind::Capital, static_cast<int8_t>(c - 0x0410)};
    if (c == 0x0451) return {TKind::Small, LetterYo};
    if (c == 0x0401) return {TKind::Capital, LetterYo};
    if (c >= 0x2500 && c <= 0x25A0) return {TKind::Frame, -1, static_cast<char16_t>(c)};
    switch (c) {
    case 0x2219: case 0x221A: case 0x00A0: case 0x00AB: case 0x00BB: case 0x00B0: case 0x00B7: case 0x2013: case 0x2014:
    case 0x2026: case 0x2116: case 0x201C: case 0x201D: case 0x201E: case 0x2018: case 0x2019:
    case 0x2022:
        return {TKind::Typography, -1};
    default:
        return {TKind::Foreign, -1};
    }
}

using TByteInfo = std::array<TCharInfo, 128>;

TByteInfo MakeByteInfo(const TCodePageTable& table) {
    TByteInfo info{};
    for (size_t i = 0; i < table.size(); ++i) info[i] = Classify(table[i]);
    return info;
}

const TByteInfo& ByteInfo(TTextEncoding encoding) {
    static const TByteInfo windows1251 = MakeByteInfo(*CodePageTable(TTextEncoding::Windows1251));
    static const TByteInfo cp866 = MakeByteInfo(*CodePageTable(TTextEncoding::Cp866));
    static const TByteInfo koi8r = MakeByteInfo(*CodePageTable(TTextEncoding::Koi8R));
    if (encoding == TTextEncoding::Cp866) return cp866;
    if (encoding == TTextEncoding::Koi8R) return koi8r;
    return windows1251;
}

const std::array<double, LetterCount>& LetterWeights() {
    static const std::array<double, LetterCount> weights = [] {
        std::array<double, LetterCount> logs{};
        for (int i = 0; i < LetterCount; ++i) logs[i] = std::log(LetterFrequency[i] / 10000.0);
        return logs;
    }();
    return weights;
}

// One candidate's running score over the text's characters.
class TLikelihood {
public:
    explicit TLikelihood(TTextEncoding encoding) : encoding_(encoding), letterWeights_(LetterWeights()) {}

    TTextEncoding Encoding() const { return encoding_; }
    double Score() const { return score_; }

    // ASCII between runs of other characters ends any word.
    void Boundary() { previous_ = {}; consonants_ = vowels_ = 0; previousLetter_ = -1; repeats_ = 0; }

    // The characters of one run of bytes from 0x80 up.
    void AddRun(std::string_view run) {
        if (IsSingleByte(encoding_)) {
            const TByteInfo& info = ByteInfo(encoding_);
            for (const char byte : run) Add(info[static_cast<unsigned char>(byte) - 0x80]);
            return;
        }
        for (size_t pos = 0; pos < run.size();) Add(Classify(DecodeNext(encoding_, run, pos)));
    }

private:
    void Add(TCharInfo c) {
        const bool previousIsLetter = previous_.Kind == TKind::Small || previous_.Kind == TKind::Capital;
        if (c.Kind == TKind::Small || c.Kind == TKind::Capital) {
            AddLetter(c, previousIsLetter);
        } else {
            if (c.Kind == TKind::Frame) {
                score_ += previous_.Kind != TKind::Frame ? FrameStart
                        : previous_.Code == c.Code       ? FrameRepeated
                                                         : FrameChanged;
                if (previousIsLetter) score_ += FrameTouchingLetter;
            } else if (c.Kind == TKind::Typography) {
                score_ += TypographyWeight;
            } else if (c.Kind == TKind::Foreign) {
                score_ += ForeignWeight;
            }
            consonants_ = vowels_ = 0;
            previousLetter_ = -1;
            repeats_ = 0;
        }
        previous_ = c;
    }

    void AddLetter(TCharInfo c, bool previousIsLetter) {
        const int letter = c.Letter;
        score_ += letterWeights_[static_cast<size_t>(letter)];
        if (c.Kind == TKind::Capital) {
            score_ += !previousIsLetter ? CapitalAtWordStart
                    : previous_.Kind == TKind::Capital ? CapitalAfterCapital : CapitalAfterSmall;
        }
        if (previous_.Kind == TKind::Frame) score_ += FrameTouchingLetter;
        const bool sign = letter == LetterSoftSign || letter == LetterHardSign;
        if (!previousIsLetter && (sign || letter == LetterYery)) score_ += ImpossibleSpelling;
        if (previousIsLetter && sign && (IsVowel(previousLetter_) || previousLetter_ == LetterSoftSign ||
                                         previousLetter_ == LetterHardSign)) {
            score_ += ImpossibleSpelling;
        }
        if (!previousIsLetter) consonants_ = vowels_ = 0;
        if (IsVowel(letter)) {
            consonants_ = 0;
            if (++vowels_ > 2) score_ += LongVowelRun;
        } else if (!sign) {
            vowels_ = 0;
            if (++consonants_ > 4) score_ += LongConsonantRun;
        }
        repeats_ = previousIsLetter && letter == previousLetter_ ? repeats_ + 1 : 0;
        if (repeats_ >= 2) score_ += TripleLetter;
        previousLetter_ = letter;
    }

    TTextEncoding encoding_;
    const std::array<double, LetterCount>& letterWeights_;
    double score_ = 0;
    TCharInfo previous_;
    int previousLetter_ = -1;
    int repeats_ = 0;
    int consonants_ = 0;
    int vowels_ = 0;
};

// Scores the candidates run by run; stops at the end, or when `decisive` and one leads by
// DecisiveLead.
std::array<TLikelihood, 4> Score(std::string_view bytes, bool decisive) {
    std::array<TLikelihood, 4> candidates = {TLikelihood(TTextEncoding::Windows1251), TLikelihood(TTextEncoding::Cp866),
                                             TLikelihood(TTextEncoding::Koi8R), TLikelihood(TTextEncoding::Utf8)};
    size_t pos = 0;
    while (true) {
        const size_t runStart = FindNonAscii(bytes, pos);
        if (runStart >= bytes.size()) break;
        size_t runEnd = runStart;
        while (runEnd < bytes.size() && static_cast<unsigned char>(bytes[runEnd]) >= 0x80) ++runEnd;
        const std::string_view run = bytes.substr(runStart, runEnd - runStart);
        double best = -1e300;
        double second = -1e300;
        for (TLikelihood& candidate : candidates) {
            if (runStart > pos) candidate.Boundary();
            candidate.AddRun(run);
            if (candidate.Score() > best) {
                second = best;
                best = candidate.Score();
            } else if (candidate.Score() > second) {
                second = candidate.Score();
            }
        }
        pos = runEnd;
        if (decisive && best - second >= DecisiveLead) break;
    }
    return candidates;
}

TTextEncoding Best(const std::array<TLikelihood, 4>& candidates) {
    const TLikelihood* best = &candidates[0];
    for (const TLikelihood& candidate : candidates) {
        if (candidate.Score() > best->Score()) best = &candidate;
    }
    return best->Encoding();
}

} // namespace

std::vector<TEncodingLikelihood> RussianLikelihoods(std::string_view bytes) {
    std::vector<TEncodingLikelihood> scores;
    for (const TLikelihood& candidate : Score(bytes, false)) scores.push_back({candidate.Encoding(), candidate.Score()});
    return scores;
}

TTextEncoding MostLikelyEncoding(std::string_view bytes) { return Best(Score(bytes, true)); }

TTextEncoding DetectEncoding(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : MostLikelyEncoding(bytes);
}

} // namespace korvel
