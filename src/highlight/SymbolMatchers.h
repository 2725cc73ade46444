// The matchers a prepared range keeps in its start table, one lookup per token's first character.
//
// Every matcher reads the converted line, which ends with a NUL, from the scan position, which
// stands on the token's first character. It moves the position forward and answers whether it
// recognised a token; when it does, it also gives the token's symbol.
#pragma once

#include "CharSet.h"
#include "RuleSymbol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TAbstractSymbol {
public:
    TAbstractSymbol() = default;
    TAbstractSymbol(const TAbstractSymbol&) = delete;
    TAbstractSymbol& operator=(const TAbstractSymbol&) = delete;
    virtual ~TAbstractSymbol() = default;

    virtual bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const = 0;
};

class TSymbolNode;

// The children of a character-tree node, in the order they were added.
class TSymbolList {
public:
    TSymbolList() = default;
    TSymbolList(const TSymbolList&) = delete;
    TSymbolList& operator=(const TSymbolList&) = delete;
    // Trees are as deep as their longest symbol, which comes from the rules file, so they are
    // taken apart with a loop rather than by nested destructors.
    ~TSymbolList();

    // The first node whose character is `ch`, or nullptr.
    TSymbolNode* FindNode(uint8_t ch) const {
        const size_t count = chars_.size();
        for (size_t i = 0; i < count; ++i) {
            if (static_cast<uint8_t>(chars_[i]) == ch) return nodes_[i].get();
        }
        return nullptr;
    }
    TSymbolNode* AddNode(std::unique_ptr<TSymbolNode> node);
    bool Empty() const { return nodes_.empty(); }
    size_t Count() const { return nodes_.size(); }
    const TSymbolNode& NodeAt(size_t index) const { return *nodes_[index]; }

private:
    std::vector<std::unique_ptr<TSymbolNode>> nodes_;
    // The character of every node, in the same order: the linear search reads one small block.
    std::string chars_;
};

// One character of one or more symbols' converted texts.
class TSymbolNode {
public:
    TSymbolNode(uint8_t ch, TTermMode termMode, TRuleSymbol* symbol) : Ch(ch), TermMode(termMode), Symbol(symbol) {}
    TSymbolNode(const TSymbolNode&) = delete;
    TSymbolNode& operator=(const TSymbolNode&) = delete;

    uint8_t Ch;
    // The mode of the symbol that ends here; 0 where none does (except at a root).
    TTermMode TermMode;
    TSymbolList Children;
    // The symbol that ends here, or nullptr.
    TRuleSymbol* Symbol;
};

// The character tree of the symbols of one range that begin with one converted character.
class TSymbols final : public TAbstractSymbol {
public:
    TSymbols(uint8_t ch, TTermMode termMode, TRuleSymbol* symbol, const TCharSet& delimiters)
        : RootNode(ch, termMode, symbol), delimiters_(delimiters) {}

    // Walks `text` from the root, adding the nodes that are missing, and makes the last node
    // end `symbol` with `termMode`.
    void AddPath(std::string_view text, TRuleSymbol* symbol, TTermMode termMode);

    // Greedy: follows the text as deep as the tree goes and never backs up.
    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override;

    TSymbolNode RootNode;

private:
    const TCharSet& delimiters_;
};

// Any delimiter that begins no symbol: a one-character token (none at the end of the line).
class TDefaultTermSymbols final : public TAbstractSymbol {
public:
    explicit TDefaultTermSymbols(THighlighterAttributes* attributes) : Symbol("", attributes) {}
    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override;

    TRuleSymbol Symbol;
};

// A digit that begins no symbol: a number when an unbroken run of digits ends at a delimiter.
class TNumberSymbols final : public TAbstractSymbol {
public:
    TNumberSymbols(THighlighterAttributes* attributes, const TCharSet& delimiters)
        : Symbol("", attributes), delimiters_(delimiters) {}
    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override;

    TRuleSymbol Symbol;

private:
    const TCharSet& delimiters_;
};

// Any other character: never a token of its own; the scanner extends it to the next delimiter.
class TDefaultSymbols final : public TAbstractSymbol {
public:
    explicit TDefaultSymbols(THighlighterAttributes* attributes) : Symbol("", attributes) {}
    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override;

    TRuleSymbol Symbol;
};

} // namespace korvel
