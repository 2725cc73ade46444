#include "SymbolMatchers.h"

#include <utility>

namespace korvel {

TSymbolList::~TSymbolList() {
    std::vector<std::unique_ptr<TSymbolNode>> pending = std::move(nodes_);
    while (!pending.empty()) {
        std::unique_ptr<TSymbolNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TSymbolNode>& child : node->Children.nodes_) pending.push_back(std::move(child));
        node->Children.nodes_.clear();
    }
}

TSymbolNode* TSymbolList::AddNode(std::unique_ptr<TSymbolNode> node) {
    chars_.push_back(static_cast<char>(node->Ch));
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

void TSymbols::AddPath(std::string_view text, TRuleSymbol* symbol, TTermMode termMode) {
    TSymbolNode* node = &RootNode;
    for (char c : text) {
        const auto ch = static_cast<uint8_t>(c);
        TSymbolNode* child = node->Children.FindNode(ch);
        if (child == nullptr) child = node->Children.AddNode(std::make_unique<TSymbolNode>(ch, tmAuto, nullptr));
        node = child;
    }
    node->TermMode = termMode;
    node->Symbol = symbol;
}

bool TSymbols::MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const {
    const TSymbolNode* node = &RootNode;
    bool lookupFailed = false;
    while (!node->Children.Empty()) {
        const uint8_t next = convertedLine[scanPos + 1];
        ++scanPos;
        // The line's terminating NUL never continues a path, so the scan cannot run past it.
        const TSymbolNode* child = next == 0 ? nullptr : node->Children.FindNode(next);
        if (child == nullptr) {
            lookupFailed = true;
            break;
        }
        node = child;
    }
    if (!lookupFailed) ++scanPos;

    if (node->Symbol == nullptr) return false;
    if (node->TermMode == tmAnyTerm || delimiters_.Contains(convertedLine[scanPos])) {
        symbol = node->Symbol;
        return true;
    }
    return false;
}

bool TDefaultTermSymbols::MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const {
    if (convertedLine[scanPos] != 0) ++scanPos;
    symbol = &Symbol;
    return true;
}

bool TNumberSymbols::MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const {
    ++scanPos;
    while (convertedLine[scanPos] >= '0' && convertedLine[scanPos] <= '9') ++scanPos;
    if (!delimiters_.Contains(convertedLine[scanPos])) return false;
    symbol = &Symbol;
    return true;
}

bool TDefaultSymbols::MatchAt(const uint8_t*, int32_t& scanPos, const TRuleSymbol*&) const {
    ++scanPos;
    return false;
}

} // namespace korvel
