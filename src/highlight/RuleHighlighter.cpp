#include "RuleHighlighter.h"

#include "FileIO.h"
#include "RulesReader.h"
#include "TextLines.h"

#include <istream>
#include <limits>

namespace korvel {

namespace {

// Scan positions are 32-bit; a longer line is scanned up to this length.
constexpr size_t MaxLineLength = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 1;

} // namespace

TRuleHighlighter::TRuleHighlighter()
    : rootRange_(std::make_unique<TRuleRange>("", "")), currentRange_(rootRange_.get()), convertedLine_(1, 0) {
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
    convertedLine_.assign(1, 0);
    scanPos_ = 0;
    tokenBegin_ = 0;
    tokenSymbol_ = nullptr;
    textEnded_ = true;
    eolReached_ = true;
}

void TRuleHighlighter::Prepare() {
    rootRange_->Prepare(rootRange_.get());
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
    // resize keeps the capacity, so a warmed-up scan allocates nothing here.
    convertedLine_.resize(line.size() + 1);
    currentRange_->ConvertInto(line.data(), line.size(), convertedLine_.data());
    convertedLine_[line.size()] = 0;
    scanPos_ = 0;
    tokenBegin_ = 0;
    textEnded_ = false;
    eolReached_ = false;
    NextToken();
}

void TRuleHighlighter::NextToken() {
    TRuleRange* range = currentRange_;
    if (textEnded_) {
        // Only the innermost range closes at the end of a line.
        if (range->CloseOnEol || range->CloseOnTerm) currentRange_ = range->Parent();
        eolReached_ = true;
        return;
    }

    const uint8_t* line = convertedLine_.data();
    tokenBegin_ = scanPos_;
    if (range->CloseOnTerm && range->DelimiterChars.Contains(line[scanPos_])) {
        // The delimiter is then read by the parent's rules.
        range = range->Parent();
        currentRange_ = range;
    }

    const TRuleSymbol* symbol = nullptr;
    if (range->MatcherAt(line[scanPos_]).MatchAt(line, scanPos_, symbol)) {
        tokenSymbol_ = symbol;
        // Closing is tested first: a close text that also opens a sub-range closes.
        if (symbol == range->ClosingSymbol()) {
            currentRange_ = range->Parent();
        } else if (symbol->OpensRange != nullptr) {
            currentRange_ = symbol->OpensRange;
        }
    } else {
        tokenSymbol_ = range->DefaultSymbol();
        while (!range->DelimiterChars.Contains(line[scanPos_])) ++scanPos_;
    }
    if (line[scanPos_] == 0) textEnded_ = true;
}

} // namespace korvel
