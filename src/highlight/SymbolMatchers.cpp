/*
 * Builds and queries the character trees that match one range's symbols. AddPath and SetRoot edit
 * the linked node tree and clear the flat copy. Match rebuilds that copy through Flatten on its
 * next call, so every edit to the tree must clear flat_. TokenShape inspects the linked tree to
 * tell the scanner whether walking it can be skipped.
 */
#include "SymbolMatchers.h"

#include <utility>

namespace korvel {

// Each node's children are moved onto the stack before the node dies, so its own list destructor
// finds nothing to free and the depth of the tree never becomes the depth of the call stack.
TSymbolList::~TSymbolList() {
    std::vector<std::unique_ptr<TSymbolNode>> pending = std::move(nodes_);
    while (!pending.empty()) {
        std::unique_ptr<TSymbolNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TSymbolNode>& child : node->Children.nodes_) pending.push_back(std::move(child));
        node->Children.nodes_.clear();
    }
}

// AddPath searches before it adds, so no parent has two children with the same character.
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
        // New inner nodes get tmAuto and no symbol. Adding the same text twice overwrites the end
        // node's symbol and mode, and an empty text marks the root itself.
        if (child == nullptr) child = node->Children.AddNode(std::make_unique<TSymbolNode>(ch, tmAuto, nullptr));
        node = child;
    }
    node->TermMode = termMode;
    node->Symbol = symbol;
    // An empty flat_ makes the next Match call Flatten.
    flat_.clear();
}

void TSymbols::SetRoot(TTermMode termMode, const TRuleSymbol* symbol) {
    RootNode.TermMode = termMode;
    RootNode.Symbol = symbol;
    flat_.clear();
}

TSymbols::TTokenShape TSymbols::TokenShape(const TRuleSymbol* closingSymbol) const {
    const auto changesRange = [closingSymbol](const TRuleSymbol* symbol) {
        return symbol != nullptr && (symbol->OpensRange != nullptr || symbol == closingSymbol);
    };
    // A delimiter as first character allows only the one-character shape. This needs a root that
    // ends a symbol valid before anything, has no longer paths, and neither opens nor closes a
    // range.
    if (delimiters_[RootNode.Ch]) {
        const bool oneCharacter = RootNode.Children.Empty() && RootNode.Symbol != nullptr &&
                                  RootNode.TermMode == tmAnyTerm && !changesRange(RootNode.Symbol);
        return oneCharacter ? TTokenShape::OneCharacter : TTokenShape::Irregular;
    }
    // From a word character, a walk that passes no delimiter and ends either in failure or in a
    // symbol that needs a delimiter after it always stops at the first delimiter.
    std::vector<const TSymbolNode*> pending{&RootNode};
    while (!pending.empty()) {
        const TSymbolNode* node = pending.back();
        pending.pop_back();
        // A symbol that ends without needing a delimiter, or that changes the range, can stop a
        // token before the next delimiter.
        if (node->Symbol != nullptr && (node->TermMode == tmAnyTerm || changesRange(node->Symbol))) {
            return TTokenShape::Irregular;
        }
        for (size_t index = 0; index < node->Children.Count(); ++index) {
            const TSymbolNode& child = node->Children.NodeAt(index);
            // A path through a delimiter can carry a token past the first delimiter.
            if (delimiters_[child.Ch]) return TTokenShape::Irregular;
            pending.push_back(&child);
        }
    }
    return TTokenShape::ToNextDelimiter;
}

void TSymbols::Flatten() const {
    flat_.clear();
    childChars_.clear();
    std::vector<const TSymbolNode*> order{&RootNode};
    // The root goes at index 0, where Match starts.
    flat_.push_back({0, 0, 0, RootNode.TermMode, RootNode.Symbol});
    childChars_.push_back(RootNode.Ch);
    // Breadth first: the children of order[i] are appended together, right after each other.
    for (size_t i = 0; i < order.size(); ++i) {
        const TSymbolList& children = order[i]->Children;
        // Children are appended contiguously, so the current size is the first child's index. For
        // a root with children 'a' and 'b', FirstChild is 1 and ChildCount is 2.
        flat_[i].FirstChild = flat_.size();
        flat_[i].ChildCount = static_cast<uint32_t>(children.Count());
        for (size_t c = 0; c < children.Count(); ++c) {
            const TSymbolNode& child = children.NodeAt(c);
            // Child c goes in byte c, so children 'a' then 'b' give 0x6261. Children past the
            // eighth are found through childChars_ only.
            if (c < 8) flat_[i].FirstChars |= uint64_t{child.Ch} << (8 * c);
            order.push_back(&child);
            flat_.push_back({0, 0, 0, child.TermMode, child.Symbol});
            childChars_.push_back(child.Ch);
        }
    }
}

} // namespace korvel
