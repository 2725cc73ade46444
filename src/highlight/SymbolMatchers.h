// The matchers a prepared range keeps in its start table, one lookup per token's first character.
//
// Every matcher reads the converted line, which ends with a NUL, from the scan position, which
// stands on the token's first character. It moves the position forward and answers whether it
// recognised a token; when it does, it also gives the token's symbol.
//
// The scanner runs this for every token, so each matcher also says what it is (Kind) and offers
// its matching as an inline Match: the scanner switches on the kind instead of a virtual call.
#pragma once

#include "RuleSymbol.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A range's delimiters as a lookup table: entry c is 1 when c is a delimiter.
using TDelimiterTable = std::array<uint8_t, 256>;

// The first delimiter at or after `pos` of a line the scan converted: eight lookups at a time,
// with one branch for eight bytes rather than one a byte, whose last is mispredicted at every
// word's end. The line's NUL is a delimiter and its buffer has room for sixteen bytes past it,
// so the reads stay within the buffer.
inline int32_t NextDelimiterInConvertedLine(const uint8_t* line, int32_t pos, const TDelimiterTable& delimiters) {
    for (;; pos += 8) {
        uint32_t found = 0;
        for (int i = 0; i < 8; ++i) found |= uint32_t{delimiters[line[pos + i]]} << i;
        if (found != 0) return pos + std::countr_zero(found);
    }
}

// Word is not a matcher's own kind: a range gives it to a character tree whose tokens all run to
// the next delimiter, to have them found in its word table instead of by walking the tree.
enum class TMatcherKind : uint8_t { Symbols, DefaultTerm, Number, Default, Word };

class TAbstractSymbol {
public:
    explicit TAbstractSymbol(TMatcherKind kind) : Kind(kind) {}
    TAbstractSymbol(const TAbstractSymbol&) = delete;
    TAbstractSymbol& operator=(const TAbstractSymbol&) = delete;
    virtual ~TAbstractSymbol() = default;

    virtual bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const = 0;

    const TMatcherKind Kind;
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
    TSymbolNode* FindNode(uint8_t ch) const;
    TSymbolNode* AddNode(std::unique_ptr<TSymbolNode> node);
    bool Empty() const { return nodes_.empty(); }
    size_t Count() const { return nodes_.size(); }
    TSymbolNode& NodeAt(size_t index) const { return *nodes_[index]; }

private:
    std::vector<std::unique_ptr<TSymbolNode>> nodes_;
};

// One character of one or more symbols' converted texts.
class TSymbolNode {
public:
    TSymbolNode(uint8_t ch, TTermMode termMode, const TRuleSymbol* symbol)
        : Ch(ch), TermMode(termMode), Symbol(symbol) {}
    TSymbolNode(const TSymbolNode&) = delete;
    TSymbolNode& operator=(const TSymbolNode&) = delete;

    uint8_t Ch;
    // The mode of the symbol that ends here; 0 where none does (except at a root).
    TTermMode TermMode;
    TSymbolList Children;
    // The symbol that ends here, or nullptr.
    const TRuleSymbol* Symbol;
};

// The character tree of the symbols of one range that begin with one converted character.
class TSymbols final : public TAbstractSymbol {
public:
    TSymbols(uint8_t ch, TTermMode termMode, const TRuleSymbol* symbol, const TDelimiterTable& delimiters)
        : TAbstractSymbol(TMatcherKind::Symbols), RootNode(ch, termMode, symbol), delimiters_(delimiters) {}

    // Walks `text` from the root, adding the nodes that are missing, and makes the last node
    // end `symbol` with `termMode`.
    void AddPath(std::string_view text, const TRuleSymbol* symbol, TTermMode termMode);

    // The root's symbol and mode, set directly, also need the flat copy rebuilt.
    void SetRoot(TTermMode termMode, const TRuleSymbol* symbol);

    // What every token this tree reads has in common, for a scan that follows only the ranges.
    enum class TTokenShape : uint8_t {
        OneCharacter,     // the first character alone, and no range opens or closes
        ToNextDelimiter,  // up to the first delimiter after the first character, no range change
        Irregular,        // anything else: the tree must be walked
    };
    // `closingSymbol` is the symbol that closes the tree's range.
    TTokenShape TokenShape(const TRuleSymbol* closingSymbol) const;

    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override {
        return Match(convertedLine, scanPos, symbol);
    }

    // Greedy: follows the text as deep as the tree goes and never backs up.
    bool Match(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const {
        if (flat_.empty()) Flatten();
        const TFlatNode* node = flat_.data();
        for (;;) {
            if (node->ChildCount == 0) {
                ++scanPos;
                break;
            }
            const uint8_t next = convertedLine[++scanPos];
            // The line's terminating NUL never continues a path, so the scan cannot run past it.
            if (next == 0) break;
            const size_t child = FindChild(*node, next);
            if (child == NoChild) break;
            node = &flat_[child];
        }
        if (node->Symbol == nullptr) return false;
        if (node->TermMode != tmAnyTerm && !delimiters_[convertedLine[scanPos]]) return false;
        symbol = node->Symbol;
        return true;
    }

    TSymbolNode RootNode;

private:
    // The tree laid out breadth first in one array, each node's children side by side, so that a
    // walk reads a few neighbouring bytes per character instead of chasing pointers.
    struct TFlatNode {
        // The characters of the first eight children, one a byte from the lowest.
        uint64_t FirstChars;
        size_t FirstChild;
        uint32_t ChildCount;
        TTermMode TermMode;
        const TRuleSymbol* Symbol;
    };
    static constexpr size_t NoChild = ~size_t{0};

    // The flat index of the child of `node` whose character is `ch` (never NUL), or NoChild.
    size_t FindChild(const TFlatNode& node, uint8_t ch) const {
        // A node on a single path: a plain comparison, which the processor can run ahead of.
        if (node.ChildCount == 1) return node.FirstChars == ch ? node.FirstChild : NoChild;
        constexpr uint64_t ones = 0x0101010101010101u;
        // A zero byte in `difference` marks the child; unused bytes are 0 and never match ch.
        const uint64_t difference = node.FirstChars ^ (ones * ch);
        const uint64_t zeros = (difference - ones) & ~difference & (ones * 0x80);
        if (zeros != 0) return node.FirstChild + static_cast<size_t>(std::countr_zero(zeros) >> 3);
        for (size_t index = 8; index < node.ChildCount; ++index) {
            if (childChars_[node.FirstChild + index] == ch) return node.FirstChild + index;
        }
        return NoChild;
    }
    void Flatten() const;

    const TDelimiterTable& delimiters_;
    mutable std::vector<TFlatNode> flat_;
    // The character of every flat node, at the same index.
    mutable std::vector<uint8_t> childChars_;
};

// Any delimiter that begins no symbol: a one-character token (none at the end of the line).
class TDefaultTermSymbols final : public TAbstractSymbol {
public:
    explicit TDefaultTermSymbols(THighlighterAttributes* attributes)
        : TAbstractSymbol(TMatcherKind::DefaultTerm), Symbol("", attributes) {}

    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override {
        return Match(convertedLine, scanPos, symbol);
    }
    bool Match(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const {
        if (convertedLine[scanPos] != 0) ++scanPos;
        symbol = &Symbol;
        return true;
    }

    TRuleSymbol Symbol;
};

// A digit that begins no symbol: a number when an unbroken run of digits ends at a delimiter.
class TNumberSymbols final : public TAbstractSymbol {
public:
    TNumberSymbols(THighlighterAttributes* attributes, const TDelimiterTable& delimiters)
        : TAbstractSymbol(TMatcherKind::Number), Symbol("", attributes), delimiters_(delimiters) {}

    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override {
        return Match(convertedLine, scanPos, symbol);
    }
    bool Match(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const {
        ++scanPos;
        while (static_cast<uint8_t>(convertedLine[scanPos] - '0') < 10) ++scanPos;
        if (!delimiters_[convertedLine[scanPos]]) return false;
        symbol = &Symbol;
        return true;
    }

    TRuleSymbol Symbol;

private:
    const TDelimiterTable& delimiters_;
};

// Any other character: never a token of its own; the scanner extends it to the next delimiter.
class TDefaultSymbols final : public TAbstractSymbol {
public:
    explicit TDefaultSymbols(THighlighterAttributes* attributes)
        : TAbstractSymbol(TMatcherKind::Default), Symbol("", attributes) {}

    bool MatchAt(const uint8_t* convertedLine, int32_t& scanPos, const TRuleSymbol*& symbol) const override {
        return Match(convertedLine, scanPos, symbol);
    }
    bool Match(const uint8_t*, int32_t& scanPos, const TRuleSymbol*&) const {
        ++scanPos;
        return false;
    }

    TRuleSymbol Symbol;
};

} // namespace korvel
