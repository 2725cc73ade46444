#include "RuleHighlighter.h"

#include "FileIO.h"
#include "RulesReader.h"
#include "LineSplitting.h"

#include <cstring>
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
    convertedLine_.Assign(1);
    convertedLine_.data()[0] = 0;
    scanPos_ = 0;
    tokenBegin_ = 0;
    tokenSymbol_ = nullptr;
    eolReached_ = true;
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
    if (kind < 0 || kind > 4) return nullptr;
    return &currentRange_->DefaultAttri;
}

TCharSet TRuleHighlighter::WordCharacters() const {
    return TCharSet::Range(32, 255) - currentRange_->DelimiterChars;
}

std::string TRuleHighlighter::SampleText() const {
    return TextFromStringList(Info.Sample);
}

void TRuleHighlighter::SetSampleText(std::string_view text) {
    Info.Sample = StringListFromText(text);
}

bool TRuleHighlighter::IsKeyword(std::string_view word) const {
    const std::string converted = currentRange_->ConvertString(word);
    for (size_t group = 0; group < currentRange_->SymbolGroupCount(); ++group) {
        for (const std::string& keyword : currentRange_->SymbolGroupAt(group).Keywords) {
            if (!keyword.empty() && currentRange_->ConvertString(keyword) == converted) return true;
        }
    }
    return false;
}

void TRuleHighlighter::SetLineState(TLineState state) {
    currentRange_ = const_cast<TRuleRange*>(static_cast<const TRuleRange*>(state));
}

void TRuleHighlighter::StartLine(std::string_view line, int32_t) {
    if (!currentRange_->Prepared()) Prepare();
    if (line.size() > MaxLineLength) line = line.substr(0, MaxLineLength);
    lineText_ = line;
    convertedLine_.Assign(line.size() + 1);
    uint8_t* converted = convertedLine_.data();
    if (!line.empty()) std::memcpy(converted, line.data(), line.size());
    // The bytes after the line, up to the buffer's next multiple of 8, are converted for nothing.
    currentRange_->ConvertWords(converted, (line.size() + 7) & ~size_t{7});
    converted[line.size()] = 0;
    scanPos_ = 0;
    tokenBegin_ = 0;
    eolReached_ = false;
    // One token only: a rescan goes on with ScanToLineEnd, painting with NextToken's batches.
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
inline const TRuleSymbol* ScanToken(const uint8_t* line, TRuleRange*& range, int32_t& scanPos) {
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
        break;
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
        const TDelimiterTable& delimiters = range->DelimiterTable();
        while (!delimiters[line[scanPos]]) ++scanPos;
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
    }
    batchCount_ = count;
    batchIndex_ = 0;
    Apply(batch_[0]);
}

void TRuleHighlighter::ScanToLineEnd() {
    if (eolReached_) return;
    const uint8_t* line = convertedLine_.data();
    TRuleRange* range = currentRange_;
    int32_t scanPos = scanPos_;
    // scanPos begins a token. Between two tokens that need the matchers, every token is either a
    // lone delimiter or a run up to the first delimiter, and none changes the range: so a token
    // begins exactly at each delimiter and right after each delimiter, and only those of them
    // whose character is irregular need to be read.
    while (line[scanPos] != 0) {
        const uint8_t* shapes = range->TokenShapes().data();
        uint8_t shape = shapes[line[scanPos]];
        if (shape & TRuleRange::ShapeIrregular) {
            ScanToken(line, range, scanPos);
            continue;
        }
        uint8_t afterDelimiter = shape & TRuleRange::ShapeDelimiter;
        for (++scanPos;; ++scanPos) {
            shape = shapes[line[scanPos]];
            // The line's NUL is irregular and a delimiter, so this stops at the end at the latest.
            if ((shape & TRuleRange::ShapeIrregular) && ((shape | afterDelimiter) & TRuleRange::ShapeDelimiter)) break;
            afterDelimiter = shape & TRuleRange::ShapeDelimiter;
        }
    }
    FinishLine(range, scanPos);
}

} // namespace korvel
