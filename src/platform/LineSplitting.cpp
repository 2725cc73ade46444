#include "LineSplitting.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel {

namespace {

// The first CR or LF at or after `from`, or the text's size. Lines are mostly short, so both are
// looked for thirty-two bytes at a time from the line's start rather than each through a call:
// most lines then end within the first step, and the branch that ends the search is foreseen.
size_t FindLineBreak(std::string_view text, size_t from) {
    const char* bytes = text.data();
    const size_t size = text.size();
    size_t pos = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto breaksAt = [&](size_t at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
    };
    for (; pos + 32 <= size; pos += 32) {
        const uint32_t mask = breaksAt(pos) | breaksAt(pos + 16) << 16;
        if (mask != 0) return pos + static_cast<size_t>(std::countr_zero(mask));
    }
    for (; pos + 16 <= size; pos += 16) {
        if (const uint32_t mask = breaksAt(pos); mask != 0) return pos + static_cast<size_t>(std::countr_zero(mask));
    }
#endif
    while (pos < size && bytes[pos] != '\r' && bytes[pos] != '\n') ++pos;
    return pos;
}

} // namespace

TLineCursor::TLineCursor(std::string_view text, size_t from) : text_(text), pos_(from) {}

bool TLineCursor::Next(std::string_view& line) {
    if (done_) return false;
    const size_t lineBreak = FindLineBreak(text_, pos_);
    line = std::string_view(text_.data() + pos_, lineBreak - pos_);
    if (lineBreak == text_.size()) {
        done_ = true;
        return true;
    }
    pos_ = lineBreak + 1;
    if (text_[lineBreak] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
}

size_t CountLineBreaks(std::string_view text) {
    // Every CR and every LF, less the LFs that end a CR LF.
    const char* bytes = text.data();
    const size_t size = text.size();
    size_t breaks = 0;
    size_t pos = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each step also reads the byte after its sixteen, for the LF after a CR. A break's last byte
    // counts one in its lane; the lanes' counts are summed before any could pass 255.
    while (pos + 17 <= size) {
        __m128i counts = _mm_setzero_si128();
        for (int step = 0; step < 255 && pos + 17 <= size; ++step, pos += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos + 1));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, lf),
                                              _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(chunk, cr)));
            counts = _mm_sub_epi8(counts, ends);
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        breaks += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; pos < size; ++pos) {
        if (bytes[pos] == '\n') {
            ++breaks;
        } else if (bytes[pos] == '\r' && !(pos + 1 < size && bytes[pos + 1] == '\n')) {
            ++breaks;
        }
    }
    return breaks;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    TLineCursor cursor(text);
    for (std::string_view line; cursor.Next(line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> StringListFromText(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.back().empty()) lines.pop_back();
    return {lines.begin(), lines.end()};
}

std::string TextFromStringList(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace korvel
