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

TSymbolNode* TSymbolList::FindNode(uint8_t ch) const {
    for (const std::unique_ptr<TSymbolNode>& node : nodes_) {
        if (node->Ch == ch) return node.get();
    }
    return nullptr;
}

TSymbolNode* TSymbolList::AddNode(std::unique_ptr<TSymbolNode> node) {
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

void TSymbols::AddPath(std::string_view text, const TRuleSymbol* symbol, TTermMode termMode) {
    TSymbolNode* node = &RootNode;
    for (char c : text) {
        const auto ch = static_cast<uint8_t>(c);
        TSymbolNode* child = node->Children.FindNode(ch);
        if (child == nullptr) child = node->Children.AddNode(std::make_unique<TSymbolNode>(ch, tmAuto, nullptr));
        node = child;
    }
    node->TermMode = termMode;
    node->Symbol = symbol;
    flat_.clear();
}

void TSymbols::SetRoot(TTermMode termMode, const TRuleSymbol* symbol) {
    RootNode.TermMode = termMode;
    RootNode.Symbol = symbol;
    flat_.clear();
}

void TSymbols::Flatten() const {
    flat_.clear();
    childChars_.clear();
    std::vector<const TSymbolNode*> order{&RootNode};
    flat_.push_back({0, 0, 0, RootNode.TermMode, RootNode.Symbol});
    childChars_.push_back(RootNode.Ch);
    // Breadth first: the children of order[i] are appended together, right after each other.
    for (size_t i = 0; i < order.size(); ++i) {
        const TSymbolList& children = order[i]->Children;
        flat_[i].FirstChild = flat_.size();
        flat_[i].ChildCount = static_cast<uint32_t>(children.Count());
        for (size_t c = 0; c < children.Count(); ++c) {
            const TSymbolNode& child = children.NodeAt(c);
            if (c < 8) flat_[i].FirstChars |= uint64_t{child.Ch} << (8 * c);
            order.push_back(&child);
            flat_.push_back({0, 0, 0, child.TermMode, child.Symbol});
            childChars_.push_back(child.Ch);
        }
    }
}

} // namespace korvel
