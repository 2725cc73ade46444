#include "RuleHighlighter.h"

#include "BlankText.h"
#include "FileIO.h"
#include "RulesReader.h"
#include "LineSplitting.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <istream>
#include <limits>

namespace korvel {

namespace {

// Scan positions are 32-bit; a longer line is scanned up to this length.
constexpr size_t MaxLineLength = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 1;

} // namespace

TRuleHighlighter::TRuleHighlighter()
    : rootRange_(std::make_unique<TRuleRange>("", "")), currentRange_(rootRange_.get()) {
    convertedLine_.Assign(1);
    convertedLine_.data()[0] = 0;
    rootRange_->Name = "Root";
}

TRuleHighlighter::~TRuleHighlighter() = default;

void TRuleHighlighter::Clear() {
    rootRange_->Clear();
    // Every range below the root is gone, and with it every symbol: nothing may point at them.
    currentRange_ = rootRange_.get();
    ResetScan();
}

void TRuleHighlighter::ResetScan() {
    lineText_ = {};
    partStart_ = 0;
    convertedLine_.Assign(1);
    convertedLine_.data()[0] = 0;
    scanPos_ = 0;
    tokenBegin_ = 0;
    tokenSymbol_ = nullptr;
    eolReached_ = true;
    firstTokenPending_ = false;
    batchCount_ = 0;
    batchIndex_ = 0;
}

void TRuleHighlighter::Prepare() {
    rootRange_->Prepare(rootRange_.get());
    // The symbols of the line scanned before are gone with the old matchers.
    ResetScan();
}

void TRuleHighlighter::LoadFromFile(const std::string& fileName) {
    if (fileName.empty()) throw RulesFileError("FileName is empty");
    LoadFromBytes(ReadFileBytes(fileName));
}

void TRuleHighlighter::LoadFromStream(std::istream& stream) {
    Clear();
    std::string bytes;
    char chunk[65536];
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad()) throw RulesFileError("Stream read error");
    LoadFromBytes(bytes);
}

void TRuleHighlighter::LoadFromBytes(std::string_view bytes) {
    Clear();
    ReadRules(bytes, *this);
    NotifyAttributesChanged();
}

const THighlighterAttributes* TRuleHighlighter::StandardAttributes(int32_t kind) const {
    ReadPendingToken();
    if (kind < 0 || kind > 4) return nullptr;
    return &currentRange_->DefaultAttri;
}

TCharSet TRuleHighlighter::WordCharacters() const {
    ReadPendingToken();
    return TCharSet::Range(32, 255) - currentRange_->DelimiterChars;
}

std::string TRuleHighlighter::SampleText() const {
    return TextFromStringList(Info.Sample);
}

void TRuleHighlighter::SetSampleText(std::string_view text) {
    Info.Sample = StringListFromText(text);
}

bool TRuleHighlighter::IsKeyword(std::string_view word) const {
    ReadPendingToken();
    const std::string converted = currentRange_->ConvertString(word);
    for (size_t group = 0; group < currentRange_->SymbolGroupCount(); ++group) {
        for (const std::string& keyword : currentRange_->SymbolGroupAt(group).Keywords) {
            if (!keyword.empty() && currentRange_->ConvertString(keyword) == converted) return true;
        }
    }
    return false;
}

void TRuleHighlighter::SetLineState(TLineState state) {
    ReadPendingToken();
    currentRange_ = const_cast<TRuleRange*>(static_cast<const TRuleRange*>(state));
}

void TRuleHighlighter::StartLine(std::string_view line, int32_t) {
    if (!currentRange_->Prepared()) Prepare();
    if (line.size() > MaxLineLength) line = line.substr(0, MaxLineLength);
    BeginText(line, *currentRange_, 0);
}

bool TRuleHighlighter::StartLinePart(std::string_view line, int32_t, TLineState lineState, TResumePoint from,
                                     int32_t readEnd) {
    if (line.size() > MaxLineLength) line = line.substr(0, MaxLineLength);
    if (from.Byte < 0 || static_cast<size_t>(from.Byte) >= line.size() || readEnd < from.Byte) return false;
    const auto* lineRange = static_cast<const TRuleRange*>(lineState);
    if (!lineRange->Prepared()) return false;
    // The byte at readEnd is read too: the token before it looks at it.
    const size_t end = std::min(line.size(), static_cast<size_t>(readEnd) + 1);
    BeginText(line.substr(static_cast<size_t>(from.Byte), end - static_cast<size_t>(from.Byte)), *lineRange, from.Byte);
    currentRange_ = const_cast<TRuleRange*>(static_cast<const TRuleRange*>(from.State));
    return true;
}

void TRuleHighlighter::BeginText(std::string_view text, const TRuleRange& range, int32_t partStart) {
    lineText_ = text;
    partStart_ = partStart;
    convertedLine_.Assign(text.size() + 1);
    uint8_t* converted = convertedLine_.data();
    range.ConvertLine(text.data(), text.size(), converted);
    converted[text.size()] = 0;
    scanPos_ = 0;
    tokenBegin_ = 0;
    eolReached_ = false;
    batchCount_ = 0;
    batchIndex_ = 0;
    firstTokenPending_ = true;
    nextResumeByte_ = int64_t{partStart} + resumeSpacing_;
}

void TRuleHighlighter::AddResumePoint(int32_t scanPos, TRuleRange* range) {
    resumePoints_->push_back({partStart_ + scanPos, range});
    nextResumeByte_ = int64_t{partStart_} + scanPos + resumeSpacing_;
}

void TRuleHighlighter::AddResumePointsInStretch(const uint8_t* line, TRuleRange* range, int32_t begin, int32_t end) {
    const TDelimiterTable& delimiters = range->DelimiterTable();
    int64_t pos = std::max<int64_t>(begin + 1, nextResumeByte_ - partStart_);
    while (pos < end) {
        // The first token start from here: a delimiter, or the byte after one. A NUL ends the
        // line's text, and no scan may resume there.
        while (pos < end && line[pos] != 0 && !delimiters[line[pos]] && !delimiters[line[pos - 1]]) ++pos;
        if (pos >= end || line[pos] == 0) return;
        AddResumePoint(static_cast<int32_t>(pos), range);
        pos = nextResumeByte_ - partStart_;
    }
}

void TRuleHighlighter::ReadFirstToken() {
    firstTokenPending_ = false;
    // One token only: painting goes on with NextToken's batches.
    ScanBatch(1);
}

void TRuleHighlighter::NextTokenUnbatched() {
    if (convertedLine_.data()[scanPos_] == 0) {
        FinishLine(currentRange_, scanPos_);
        return;
    }
    ScanBatch(BatchSize);
}

void TRuleHighlighter::FinishLine(TRuleRange* range, int32_t endPos) {
    // The current token ended the text. Only the innermost range closes at the end of a line.
    currentRange_ = range->CloseOnEol || range->CloseOnTerm ? range->Parent() : range;
    tokenBegin_ = endPos;
    scanPos_ = endPos;
    eolReached_ = true;
    batchCount_ = 0;
    batchIndex_ = 0;
}

namespace {

// Reads the token that begins at `scanPos` (not at the line's NUL) exactly as the rules say:
// moves `scanPos` past it and `range` to the range in force after it, and answers its symbol.
// Inlined into both loops that call it: it runs for every token.
[[gnu::always_inline]] inline const TRuleSymbol* ScanToken(const uint8_t* line, TRuleRange*& range, int32_t& scanPos) {
    if (range->CloseOnTerm && range->DelimiterTable()[line[scanPos]]) [[unlikely]] {
        // The delimiter is then read by the parent's rules.
        range = range->Parent();
    }

    // The matchers' own inline matching, chosen by kind: this runs for every token. Only a
    // symbol from a character tree can open or close a range; the other matchers' symbols are
    // the range's own plain ones.
    const uint8_t first = line[scanPos];
    const TRuleSymbol* symbol = nullptr;
    bool matched = true;
    switch (range->MatcherKindAt(first)) {
    case TMatcherKind::DefaultTerm:
        ++scanPos;
        symbol = &range->TermSymbols()->Symbol;
        if (range->ListBlankRunsAsOne && IsBlank(static_cast<char>(first))) {
            while (IsBlank(static_cast<char>(line[scanPos])) && range->MatcherKindAt(line[scanPos]) == TMatcherKind::DefaultTerm) ++scanPos;
        }
        break;
    case TMatcherKind::Word: {
        // The word's first character is no delimiter.
        const int32_t end = NextDelimiterInConvertedLine(line, scanPos + 1, range->DelimiterTable());
        symbol = range->WordTable().Find(line + scanPos, static_cast<size_t>(end - scanPos));
        if (symbol == nullptr) symbol = range->DefaultSymbol();
        scanPos = end;
        break;
    }
    case TMatcherKind::Number:
        matched = range->NumberSymbols()->Match(line, scanPos, symbol);
        break;
    case TMatcherKind::Default:
        matched = range->DefaultSymbols()->Match(line, scanPos, symbol);
        break;
    case TMatcherKind::Symbols:
        matched = static_cast<const TSymbols&>(range->MatcherAt(first)).Match(line, scanPos, symbol);
        if (matched) {
            // Closing is tested first: a close text that also opens a sub-range closes.
            if (symbol == range->ClosingSymbol()) [[unlikely]] {
                range = range->Parent();
            } else if (symbol->OpensRange != nullptr) [[unlikely]] {
                range = symbol->OpensRange;
            }
        }
        break;
    }
    if (!matched) {
        symbol = range->DefaultSymbol();
        scanPos = NextDelimiterInConvertedLine(line, scanPos, range->DelimiterTable());
    }
    return symbol;
}

} // namespace

void TRuleHighlighter::ScanBatch(uint32_t limit) {
    const uint8_t* line = convertedLine_.data();
    TRuleRange* range = currentRange_;
    int32_t scanPos = scanPos_;
    uint32_t count = 0;
    if (line[scanPos] == 0) {
        // An empty line: its single, empty token is a delimiter's (NUL begins no symbol).
        if (range->CloseOnTerm) range = range->Parent();
        batch_[count++] = {scanPos, scanPos, &range->TermSymbols()->Symbol, range};
    }
    // From here on no token begins at the NUL that ends the line.
    while (count < limit && line[scanPos] != 0) {
        const int32_t tokenBegin = scanPos;
        const TRuleSymbol* symbol = ScanToken(line, range, scanPos);
        batch_[count++] = {tokenBegin, scanPos, symbol, range};
        if (range->ListRestOfLineAsOne && count < limit && line[scanPos] != 0) [[unlikely]] {
            // The text ends at its first NUL, which the buffer's own NUL after it bounds.
            const auto* nul = static_cast<const uint8_t*>(
                std::memchr(line + scanPos, 0, lineText_.size() - static_cast<size_t>(scanPos) + 1));
            const auto end = static_cast<int32_t>(nul - line);
            batch_[count++] = {scanPos, end, range->DefaultSymbol(), range};
            scanPos = end;
        }
    }
    batchCount_ = count;
    batchIndex_ = 0;
    Apply(batch_[0]);
}

namespace {

// The first irregular token start after `tokenBegin`, a token start whose token is regular. The
// line's NUL is one (irregular and a delimiter), so the search ends there at the latest.
int32_t NextIrregularTokenStart(const uint8_t* line, const TRuleRange& range, int32_t tokenBegin) {
    const uint8_t* shapes = range.TokenShapes().data();
    const auto isTokenStart = [line, shapes](int32_t pos) {
        // An irregular character matters where a token begins: at a delimiter, or after one.
        return ((shapes[line[pos]] | shapes[line[pos - 1]]) & TRuleRange::ShapeDelimiter) != 0;
    };
    int32_t pos = tokenBegin + 1;
#if defined(__SSE2__)
    if (const TRuleRange::TIrregularList* irregular = range.IrregularList()) {
        // Irregular characters are few and rare: sixteen characters at a time, and only the
        // positions of the irregular ones among them looked at.
        static_assert(TRuleRange::MaxListedIrregular == 8);
        const auto listed = [irregular](size_t index) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>((*irregular)[index].data()));
        };
        const __m128i listed0 = listed(0), listed1 = listed(1), listed2 = listed(2), listed3 = listed(3);
        const __m128i listed4 = listed(4), listed5 = listed(5), listed6 = listed(6), listed7 = listed(7);
        for (;; pos += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + pos));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, listed0), _mm_cmpeq_epi8(chunk, listed1)),
                             _mm_or_si128(_mm_cmpeq_epi8(chunk, listed2), _mm_cmpeq_epi8(chunk, listed3))),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, listed4), _mm_cmpeq_epi8(chunk, listed5)),
                             _mm_or_si128(_mm_cmpeq_epi8(chunk, listed6), _mm_cmpeq_epi8(chunk, listed7))));
            for (auto mask = static_cast<uint32_t>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
                const int32_t candidate = pos + std::countr_zero(mask);
                if (isTokenStart(candidate)) return candidate;
            }
        }
    }
#endif
    for (;; ++pos) {
        if ((shapes[line[pos]] & TRuleRange::ShapeIrregular) && isTokenStart(pos)) return pos;
    }
}

} // namespace

bool TRuleHighlighter::ScanOn(int64_t stopByte) {
    if (eolReached_) return false;
    const uint8_t* line = convertedLine_.data();
    TRuleRange* range = currentRange_;
    int32_t scanPos = scanPos_;
    if (firstTokenPending_) {
        firstTokenPending_ = false;
        // An empty line's single token is a delimiter's, which closes a range that closes at one.
        if (line[0] == 0 && range->CloseOnTerm) range = range->Parent();
    }
    // Where to stop, in the part's positions; past its end when not in it.
    const int64_t stop = std::max<int64_t>(stopByte - partStart_, 0);
    // Stops at the first token start at or after `stop` in a stretch that begins with a token at
    // `begin` and runs to `end`, where the range stays and every token is a delimiter or a run up
    // to one; false when there is none.
    const auto stopInStretch = [&](int32_t begin, int32_t end) {
        if (stop >= end) return false;
        const TDelimiterTable& delimiters = range->DelimiterTable();
        int64_t pos = std::max<int64_t>(stop, begin);
        while (pos > begin && pos < end && !delimiters[line[pos]] && !delimiters[line[pos - 1]]) ++pos;
        if (pos >= end || line[pos] == 0) return false;
        if (resumePoints_ != nullptr) AddResumePointsInStretch(line, range, begin, static_cast<int32_t>(pos));
        scanPos = static_cast<int32_t>(pos);
        return true;
    };
    // scanPos begins a token. Between two tokens that need the matchers, every token is either a
    // lone delimiter or a run up to the first delimiter, and none changes the range: so a token
    // begins exactly at each delimiter and right after each delimiter, and only those of them
    // whose character is irregular need to be read.
    bool stopped = false;
    while (line[scanPos] != 0) {
        if (scanPos >= stop) {
            stopped = true;
            break;
        }
        if (resumePoints_ != nullptr && partStart_ + scanPos >= nextResumeByte_) AddResumePoint(scanPos, range);
        if (range->OnlyLineEndIsIrregular()) {
            // The text ends at its first NUL, which the buffer's own NUL after it bounds.
            const auto* nul = static_cast<const uint8_t*>(std::memchr(line + scanPos, 0, lineText_.size() - static_cast<size_t>(scanPos) + 1));
            const auto end = static_cast<int32_t>(nul - line);
            if (stopInStretch(scanPos, end)) {
                stopped = true;
                break;
            }
            if (resumePoints_ != nullptr) AddResumePointsInStretch(line, range, scanPos, end);
            scanPos = end;
            break;
        }
        if (range->TokenShapes()[line[scanPos]] & TRuleRange::ShapeIrregular) {
            ScanToken(line, range, scanPos);
        } else {
            const int32_t next = NextIrregularTokenStart(line, *range, scanPos);
            if (stopInStretch(scanPos, next)) {
                stopped = true;
                break;
            }
            if (resumePoints_ != nullptr) AddResumePointsInStretch(line, range, scanPos, next);
            scanPos = next;
        }
    }
    if (stopped) {
        scanPos_ = scanPos;
        currentRange_ = range;
        return true;
    }
    FinishLine(range, scanPos);
    return false;
}

} // namespace korvel
