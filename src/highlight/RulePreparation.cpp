// Preparation of a range tree into start tables and character trees, and its release.
#include "RuleRange.h"

#include <algorithm>
#include <utility>

namespace korvel {

void TRuleRange::Prepare(TRuleRange* parent) {
    Unprepare();
    // Ranges nest as deep as the rules file says: an explicit stack instead of recursion. A
    // range's own preparation touches nothing above it, so preparing the sub-ranges after their
    // parent has finished gives the same result as preparing each one in the middle of it.
    std::vector<std::pair<TRuleRange*, TRuleRange*>> pending{{this, parent}};
    while (!pending.empty()) {
        const auto [range, rangeParent] = pending.back();
        pending.pop_back();
        range->PrepareOwn(rangeParent);
        for (auto subRange = range->ranges_.rbegin(); subRange != range->ranges_.rend(); ++subRange) {
            pending.emplace_back(subRange->get(), range);
        }
    }
}

void TRuleRange::PrepareOwn(TRuleRange* parent) {
    parent_ = parent;

    DelimiterChars = DelimiterChars | AlwaysDelimiterChars;
    tables_ = std::make_unique<TPreparedTables>();
    for (unsigned code = 0; code < 256; ++code) {
        tables_->Delimiters[code] = DelimiterChars.Contains(static_cast<uint8_t>(code)) ? 1 : 0;
    }

    defaultSymbol_ = std::make_unique<TRuleSymbol>("", &DefaultAttri);
    termSymbols_ = std::make_unique<TDefaultTermSymbols>(&DefaultAttri);
    defaultSymbols_ = std::make_unique<TDefaultSymbols>(&DefaultAttri);
    numberSymbols_ = std::make_unique<TNumberSymbols>(&NumberAttri, tables_->Delimiters);

    // The last occurrence of a keyword decides its attributes.
    for (const std::unique_ptr<TRuleSymbolGroup>& group : symbolGroups_) {
        for (const std::string& keyword : group->Keywords) {
            AddSymbol(std::make_unique<TRuleSymbol>(keyword, group->Attributes));
        }
    }

    for (const std::unique_ptr<TRuleRange>& subRange : ranges_) {
        TRuleSymbol* opening = FindOrAddSymbol(subRange->OpenSymbol, &subRange->DefaultAttri);
        opening->OpensRange = subRange.get();
        subRange->closingSymbol_ = subRange->FindOrAddSymbol(subRange->CloseSymbol, &subRange->DefaultAttri);
    }

    // Unsigned byte order, a prefix before its continuations (std::string compares that way).
    std::sort(symbols_.begin(), symbols_.end(),
              [](const std::unique_ptr<TRuleSymbol>& a, const std::unique_ptr<TRuleSymbol>& b) {
                  return a->Text < b->Text;
              });
    for (size_t i = 0; i < symbols_.size(); ++i) symbolIndex_[symbols_[i]->Text] = i;

    BuildStartTable();
    prepared_ = true;
}

TRuleSymbol* TRuleRange::FindOrAddSymbol(const TRuleSymbol& symbolTemplate, THighlighterAttributes* attributes) {
    TRuleSymbol* symbol = FindSymbol(symbolTemplate.Text);
    if (symbol == nullptr) {
        auto created = std::make_unique<TRuleSymbol>(symbolTemplate.Text, symbolTemplate.Attributes);
        created->TermMode = symbolTemplate.TermMode;
        symbol = AddSymbol(std::move(created));
    }
    if (symbol->Attributes == nullptr) symbol->Attributes = attributes;
    return symbol;
}

void TRuleRange::BuildStartTable() {
    TStartTable& table = tables_->StartTable;
    std::array<TSymbols*, 256> trees{};

    for (const std::unique_ptr<TRuleSymbol>& symbol : symbols_) {
        const std::string& text = symbol->Text;
        // A text that begins with NUL could never be reached: NUL ends every line.
        if (text.empty() || text.front() == '\0') continue;
        TTermMode mode = symbol->TermMode;
        if (mode == tmAuto) mode = DelimiterChars.Contains(text.back()) ? tmAnyTerm : tmNeedTerm;

        const uint8_t first = ConvertChar(static_cast<uint8_t>(text.front()));
        const bool oneCharacter = text.size() == 1;
        TSymbols*& tree = trees[first];
        if (tree == nullptr) {
            symbolTrees_.push_back(std::make_unique<TSymbols>(
                first, mode, oneCharacter ? symbol.get() : defaultSymbol_.get(), tables_->Delimiters));
            tree = symbolTrees_.back().get();
            table[first] = tree;
        } else if (oneCharacter) {
            tree->SetRoot(mode, symbol.get());
        }
        if (!oneCharacter) tree->AddPath(ConvertString(std::string_view(text).substr(1)), symbol.get(), mode);
    }

    for (unsigned code = 0; code < 256; ++code) {
        if (table[code] != nullptr) {
            tables_->Kinds[code] = table[code]->Kind;
            continue;
        }
        const auto c = static_cast<uint8_t>(code);
        if (DelimiterChars.Contains(c)) {
            table[code] = termSymbols_.get();
        } else if (c >= '0' && c <= '9') {
            table[code] = numberSymbols_.get();
        } else {
            table[code] = defaultSymbols_.get();
        }
        tables_->Kinds[code] = table[code]->Kind;
    }
}

void TRuleRange::Unprepare() {
    std::vector<TRuleRange*> pending{this};
    while (!pending.empty()) {
        TRuleRange* range = pending.back();
        pending.pop_back();
        if (!range->prepared_) continue;
        range->ReleaseOwnMatchers();
        for (const std::unique_ptr<TRuleRange>& subRange : range->ranges_) pending.push_back(subRange.get());
    }
}

void TRuleRange::ReleaseOwnMatchers() {
    defaultSymbol_.reset();
    termSymbols_.reset();
    defaultSymbols_.reset();
    numberSymbols_.reset();
    symbolTrees_.clear();
    tables_.reset();
    symbolIndex_.clear();
    symbols_.clear();
    // The closing symbol was one of the symbols just destroyed.
    closingSymbol_ = nullptr;
    prepared_ = false;
}

} // namespace korvel
