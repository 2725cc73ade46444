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
    std::vector<TRuleRange*> preorder;
    while (!pending.empty()) {
        const auto [range, rangeParent] = pending.back();
        pending.pop_back();
        range->PrepareOwn(rangeParent);
        preorder.push_back(range);
        for (auto subRange = range->ranges_.rbegin(); subRange != range->ranges_.rend(); ++subRange) {
            pending.emplace_back(subRange->get(), range);
        }
    }
    // A range's token shapes look into the sub-ranges its symbols open: sub-ranges first.
    for (auto range = preorder.rbegin(); range != preorder.rend(); ++range) (*range)->BuildTokenShapes();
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

void TRuleRange::BuildTokenShapes() {
    // A number reads on over digits that are delimiters, so then it may end past the first one.
    bool digitIsDelimiter = false;
    for (uint8_t digit = '0'; digit <= '9'; ++digit) digitIsDelimiter = digitIsDelimiter || DelimiterChars.Contains(digit);

    for (unsigned code = 0; code < 256; ++code) {
        const bool delimiter = tables_->Delimiters[code] != 0;
        bool irregular = false;
        if (code == 0 || (CloseOnTerm && delimiter)) {
            irregular = true; // the line ends; or a delimiter closes this range
        } else {
            switch (tables_->Kinds[code]) {
            case TMatcherKind::Symbols:
                irregular = static_cast<const TSymbols*>(tables_->StartTable[code])->TokenShape(closingSymbol_) ==
                                TSymbols::TTokenShape::Irregular &&
                            !OpensTransparentRange(static_cast<uint8_t>(code));
                break;
            case TMatcherKind::Number:
                irregular = digitIsDelimiter;
                break;
            case TMatcherKind::DefaultTerm:
            case TMatcherKind::Default:
            case TMatcherKind::Word:
                break;
            }
        }
        tables_->TokenShapes[code] =
            static_cast<uint8_t>((delimiter ? ShapeDelimiter : 0) | (irregular ? ShapeIrregular : 0));
        if (irregular) {
            if (tables_->IrregularCount < MaxListedIrregular) tables_->Irregular[tables_->IrregularCount].fill(static_cast<uint8_t>(code));
            ++tables_->IrregularCount;
        }
    }
    // NUL is always irregular and listed first; the unused places are NUL as well.
}

bool TRuleRange::OpensTransparentRange(uint8_t c) const {
    // The word character alone opens a sub-range that reads plain tokens up to the first of the
    // same delimiters, which closes it: as far as ranges go, a plain run up to that delimiter.
    // A line that ends inside the sub-range closes only the sub-range, so this range must be
    // one that the end of a line leaves open.
    if (tables_->Delimiters[c] || (parent_ != this && (CloseOnEol || CloseOnTerm))) return false;
    const TSymbolNode& root = static_cast<const TSymbols*>(tables_->StartTable[c])->RootNode;
    if (!root.Children.Empty() || root.Symbol == nullptr || root.Symbol == closingSymbol_ ||
        root.TermMode != tmAnyTerm || root.Symbol->OpensRange == nullptr) {
        return false;
    }
    const TRuleRange& opened = *root.Symbol->OpensRange;
    if (!opened.CloseOnTerm || opened.DelimiterChars != DelimiterChars) return false;
    for (unsigned code = 1; code < 256; ++code) {
        const uint8_t shape = opened.tables_->TokenShapes[code];
        if ((shape & ShapeIrregular) && !(shape & ShapeDelimiter)) return false;
    }
    return true;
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
    BuildWordTable();
}

void TRuleRange::BuildWordTable() {
    for (unsigned code = 0; code < 256; ++code) {
        if (tables_->Kinds[code] != TMatcherKind::Symbols) continue;
        const auto& tree = static_cast<const TSymbols&>(*tables_->StartTable[code]);
        if (tree.TokenShape(closingSymbol_) != TSymbols::TTokenShape::ToNextDelimiter) continue;
        // Every path of the tree with its symbol; the tree is as deep as its longest word, so it
        // is walked with a stack of its own.
        struct TPending {
            const TSymbolNode* Node;
            size_t Depth;
        };
        std::vector<TPending> pending{{&tree.RootNode, 0}};
        std::string word;
        while (!pending.empty()) {
            const TPending next = pending.back();
            pending.pop_back();
            word.resize(next.Depth);
            word += static_cast<char>(next.Node->Ch);
            if (next.Node->Symbol != nullptr) tables_->Words.Add(word, next.Node->Symbol);
            for (size_t index = 0; index < next.Node->Children.Count(); ++index) {
                pending.push_back({&next.Node->Children.NodeAt(index), next.Depth + 1});
            }
        }
        tables_->Kinds[code] = TMatcherKind::Word;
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
