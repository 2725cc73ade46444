// A range: one lexical context of the rules (ordinary code, a string, a comment...), with its own
// delimiters, keyword groups, colours and sub-ranges. The ranges of a highlighter form a tree.
//
// Before scanning, a range is prepared: its keywords, the open texts of its sub-ranges and its
// own close text become character trees, reached through a table indexed by a token's first
// character; the words of the trees whose tokens all run to the next delimiter also go into a
// word table, where the scan finds them whole. A range is changed only while it is not prepared.
#pragma once

#include "CharSet.h"
#include "HighlighterAttributes.h"
#include "RuleSymbol.h"
#include "RuleSymbolGroup.h"
#include "SymbolMatchers.h"
#include "WordTable.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel {

class TRuleRange {
public:
    // Every printable ASCII character except the letters, the digits, the underscore and space.
    static constexpr TCharSet DefaultDelimiterChars = TCharSet::Range(33, 47) | TCharSet::Range(58, 64) |
                                                      TCharSet::Range(91, 94) | TCharSet{96} |
                                                      TCharSet::Range(123, 126);
    // Added to every range's delimiters by preparation: NUL ends every line.
    static constexpr TCharSet AlwaysDelimiterChars = TCharSet{0, 10, 13, 32};

    using TStartTable = std::array<const TAbstractSymbol*, 256>;

    TRuleRange(std::string openText, std::string closeText);
    TRuleRange(const TRuleRange&) = delete;
    TRuleRange& operator=(const TRuleRange&) = delete;
    // Sub-ranges nest as deep as the rules file says, so they are released by a loop.
    ~TRuleRange();

    // --- Settings, read from the rules file. ---
    TRuleSymbol CloseSymbol;
    // Its TermMode holds the range's "AnyTerm" setting.
    TRuleSymbol OpenSymbol;
    bool CloseOnTerm = false;
    bool CloseOnEol = false;
    THighlighterAttributes DefaultAttri{"Default Packages"};
    THighlighterAttributes NumberAttri{"Number"};
    TCharSet DelimiterChars = DefaultDelimiterChars;
    std::string Name;
    // For a listing that shows only what tokens look like: the tokens scanned in this range after
    // the first, up to the line's end, come as one token of its DefaultSymbol. Only for a range
    // where nothing but the line's end changes the range in force and every token looks alike.
    bool ListRestOfLineAsOne = false;
    // For such a listing too: a run of spaces and tabs that are each a token of their own in this
    // range comes as one token. Only for a range that does not close at a delimiter.
    bool ListBlankRunsAsOne = false;

    bool CaseSensitive() const { return caseSensitive_; }
    // True matches symbols with exact letter case; false upper-cases 'a'..'z' before comparing.
    void SetCaseSensitive(bool flag) { caseSensitive_ = flag; }
    uint8_t ConvertChar(uint8_t c) const { return caseSensitive_ ? c : UpperCase(c); }
    std::string ConvertString(std::string_view text) const;
    // Writes `length` converted bytes of `text` to `out`.
    void ConvertInto(const char* text, size_t length, uint8_t* out) const;
    // The same, faster, into a buffer with room for 15 bytes more, which it may overwrite. It
    // runs for every line scanned, so it is inline.
    void ConvertLine(const char* text, size_t length, uint8_t* out) const {
        if (length >= 16) {
            if (caseSensitive_) {
                std::memcpy(out, text, length);
                return;
            }
            for (size_t at = 0; at + 16 <= length; at += 16) UpperCase16(text + at, out + at);
            // The last sixteen again, overlapping: converting a byte twice gives the same byte.
            UpperCase16(text + length - 16, out + length - 16);
            return;
        }
        // A short line, as most are: two overlapping moves instead of a call to copy it.
        if (length >= 8) {
            CopyOverlapping<uint64_t>(text, length, out);
        } else if (length >= 4) {
            CopyOverlapping<uint32_t>(text, length, out);
        } else {
            for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(text[i]);
        }
        if (!caseSensitive_) UpperCase16(out, out);
    }

    // --- The tree. ---
    void AddRange(std::unique_ptr<TRuleRange> range);
    size_t RangeCount() const { return ranges_.size(); }
    TRuleRange& RangeAt(size_t index) const { return *ranges_[index]; }

    void AddSymbolGroup(std::unique_ptr<TRuleSymbolGroup> group);
    size_t SymbolGroupCount() const { return symbolGroups_.size(); }
    TRuleSymbolGroup& SymbolGroupAt(size_t index) const { return *symbolGroups_[index]; }

    // A new attribute set with that name, owned by this range, for a keyword group.
    THighlighterAttributes* AddAttribute(std::string name);
    size_t GroupAttributeCount() const { return groupAttributes_.size(); }
    THighlighterAttributes& GroupAttributeAt(size_t index) const { return *groupAttributes_[index]; }

    // Unprepares, then releases every sub-range, symbol, group and group attribute set. The
    // range's own settings stay as they are.
    void Clear();

    // --- Prepared symbols and matchers. ---
    // The symbol in Symbols whose text equals `text` byte for byte, or nullptr.
    TRuleSymbol* FindSymbol(std::string_view text) const;
    // Adds a symbol, replacing and destroying one of the same text.
    TRuleSymbol* AddSymbol(std::unique_ptr<TRuleSymbol> symbol);
    size_t SymbolCount() const { return symbols_.size(); }
    TRuleSymbol& SymbolAt(size_t index) const { return *symbols_[index]; }

    // Builds the matchers of this range and of every range below it; `parent` is the range this
    // one returns to when it closes (the root is its own parent).
    void Prepare(TRuleRange* parent);
    // Releases the matchers and prepared symbols of this range and of every range below it.
    void Unprepare();

    bool Prepared() const { return prepared_; }
    TRuleRange* Parent() const { return parent_; }
    // The symbol, in this range's Symbols, whose match closes this range; nullptr for the root
    // and while unprepared.
    const TRuleSymbol* ClosingSymbol() const { return closingSymbol_; }
    const TRuleSymbol* DefaultSymbol() const { return defaultSymbol_.get(); }
    // The matcher for a token's converted first character; nullptr while unprepared.
    const TAbstractSymbol* StartTableAt(uint8_t c) const { return tables_ ? tables_->StartTable[c] : nullptr; }
    // The same for a prepared range, where every entry is set.
    const TAbstractSymbol& MatcherAt(uint8_t c) const { return *tables_->StartTable[c]; }
    // DelimiterChars as a lookup table, for a prepared range.
    const TDelimiterTable& DelimiterTable() const { return tables_->Delimiters; }
    // The kind of each start table entry's matcher, for a prepared range; Word for a character
    // tree whose words are in WordTable.
    TMatcherKind MatcherKindAt(uint8_t c) const { return tables_->Kinds[c]; }
    const TWordTable& WordTable() const { return tables_->Words; }

    // For a scan that follows only the ranges: per converted character, ShapeDelimiter when it is
    // a delimiter, and ShapeIrregular when a token beginning with it may change the range or end
    // anywhere but at the first delimiter after it, so that only the matchers can tell. NUL is
    // both. For a prepared range.
    static constexpr uint8_t ShapeDelimiter = 1;
    static constexpr uint8_t ShapeIrregular = 2;
    const std::array<uint8_t, 256>& TokenShapes() const { return tables_->TokenShapes; }
    // The irregular characters when there are at most eight of them (NUL among them), each
    // repeated sixteen times, for comparing sixteen characters at once; the unused places repeat
    // NUL. nullptr when there are more.
    static constexpr size_t MaxListedIrregular = 8;
    using TIrregularList = std::array<std::array<uint8_t, 16>, MaxListedIrregular>;
    const TIrregularList* IrregularList() const {
        return tables_->IrregularCount <= MaxListedIrregular ? &tables_->Irregular : nullptr;
    }
    // Whether nothing but the end of the line can change the range in force, as in a comment.
    bool OnlyLineEndIsIrregular() const { return tables_->IrregularCount == 1; }
    const TDefaultSymbols* DefaultSymbols() const { return defaultSymbols_.get(); }
    const TNumberSymbols* NumberSymbols() const { return numberSymbols_.get(); }
    const TDefaultTermSymbols* TermSymbols() const { return termSymbols_.get(); }

private:
    static constexpr uint8_t UpperCase(uint8_t c) {
        return static_cast<uint8_t>(c - ((static_cast<uint8_t>(c - 'a') < 26u) ? 32 : 0));
    }
    // Sixteen bytes from `from` to `to` (which may be the same): a byte from 'a' to 'z' loses its
    // 0x20 bit, every other byte stays as it is.
    static void UpperCase16(const void* from, void* to) {
        using TBytes16 = uint8_t __attribute__((vector_size(16)));
        TBytes16 bytes;
        std::memcpy(&bytes, from, 16);
        const auto lower = static_cast<TBytes16>(static_cast<TBytes16>(bytes - 'a') < 26);
        bytes ^= lower & 0x20;
        std::memcpy(to, &bytes, 16);
    }
    // `length` bytes, at least one word and at most two, as a word from each end.
    template <typename TWord>
    static void CopyOverlapping(const char* text, size_t length, uint8_t* out) {
        TWord head = 0;
        TWord tail = 0;
        std::memcpy(&head, text, sizeof head);
        std::memcpy(&tail, text + length - sizeof tail, sizeof tail);
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + length - sizeof tail, &tail, sizeof tail);
    }

    // The preparation of this range alone, after its parent has entered its close text.
    void PrepareOwn(TRuleRange* parent);
    void ReleaseOwnMatchers();
    TRuleSymbol* FindOrAddSymbol(const TRuleSymbol& symbolTemplate, THighlighterAttributes* attributes);
    void BuildStartTable();
    // Moves the trees whose tokens all run to the next delimiter into the word table.
    void BuildWordTable();
    void BuildTokenShapes();
    bool OpensTransparentRange(uint8_t c) const;
    void ReleaseSubRanges();

    bool caseSensitive_ = true;
    bool prepared_ = false;
    TRuleRange* parent_ = nullptr;
    TRuleSymbol* closingSymbol_ = nullptr;

    std::vector<std::unique_ptr<TRuleRange>> ranges_;
    std::vector<std::unique_ptr<TRuleSymbolGroup>> symbolGroups_;
    std::vector<std::unique_ptr<THighlighterAttributes>> groupAttributes_;

    std::vector<std::unique_ptr<TRuleSymbol>> symbols_;
    // Where each text sits in symbols_: keeps FindSymbol and AddSymbol fast for long keyword lists.
    std::unordered_map<std::string_view, size_t> symbolIndex_;

    std::unique_ptr<TRuleSymbol> defaultSymbol_;
    std::unique_ptr<TNumberSymbols> numberSymbols_;
    std::unique_ptr<TDefaultSymbols> defaultSymbols_;
    std::unique_ptr<TDefaultTermSymbols> termSymbols_;
    struct TPreparedTables {
        TStartTable StartTable{};
        TDelimiterTable Delimiters{};
        std::array<TMatcherKind, 256> Kinds{};
        std::array<uint8_t, 256> TokenShapes{};
        alignas(16) TIrregularList Irregular{};
        size_t IrregularCount = 0;
        TWordTable Words;
    };
    std::unique_ptr<TPreparedTables> tables_;
    // The character trees the start table refers to, each from exactly one entry.
    std::vector<std::unique_ptr<TSymbols>> symbolTrees_;
};

} // namespace korvel
