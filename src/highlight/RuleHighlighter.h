// The highlighter that colours text by rules read from a rules file.
//
// It keeps a tree of ranges (RootRange and below) and scans one line at a time: StartLine
// converts the line once, by the letter case rule of the range in force at its start, and
// NextToken cuts it into tokens from left to right, entering and leaving ranges on their open
// and close texts. The line state handed to the editor is the range in force at a line's end
// (CurrentRange); the open ranges are its chain of parents, so nothing else carries over.
//
// Promise: for equal line states and equal line text, the tokens and the end state are equal.
#pragma once

#include "CustomHighlighter.h"
#include "HighlighterInfo.h"
#include "RuleRange.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TRuleHighlighter : public TCustomHighlighter {
public:
    TRuleHighlighter();
    ~TRuleHighlighter() override;

    // --- Rules. ---
    THighlighterInfo Info;
    TRuleRange& RootRange() const { return *rootRange_; }
    TRuleRange* CurrentRange() const {
        ReadPendingToken();
        return currentRange_;
    }

    // Empties the rules tree (the root keeps its own settings) and puts the scan back at the root.
    void Clear();
    // Prepares the whole tree from the root; scanning does this on first use.
    void Prepare();

    // Replace the rules by a rules file's. They throw RulesFileError (or, from LoadFromFile,
    // FileOpenError) and stop at the first error, keeping what was read up to it; subscribers
    // are told only after a successful load.
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(std::istream& stream);
    void LoadFromBytes(std::string_view bytes);

    static std::string ClassSyntaxName() { return "UniLenguage"; }

    // --- The editor's side. ---
    const THighlighterAttributes* StandardAttributes(int32_t kind) const override;
    TCharSet WordCharacters() const override;
    std::string SampleText() const override;
    void SetSampleText(std::string_view text) override;
    std::string SyntaxName() const override { return ClassSyntaxName(); }

    void StartLine(std::string_view line, int32_t lineIndex) override;
    // Follows only the ranges: tokens that can neither open nor close one are skipped over.
    void ScanToLineEnd() override { ScanOn(std::numeric_limits<int64_t>::max()); }
    bool ScanToTokenStartFrom(int32_t byte, int32_t& tokenStart) override {
        if (!ScanOn(byte)) return false;
        tokenStart = partStart_ + scanPos_;
        return true;
    }
    void RecordResumePoints(std::vector<TResumePoint>* points, int32_t spacing) override {
        resumePoints_ = points;
        if (points != nullptr) resumeSpacing_ = std::max(1, spacing);
    }
    // The part is converted by the letter case rule of the range `lineState` names, as the whole
    // line would be; positions stay those of the whole line.
    bool StartLinePart(std::string_view line, int32_t lineIndex, TLineState lineState, TResumePoint from,
                       int32_t readEnd) override;
    bool IsLineEnd() const override { return eolReached_; }
    void NextToken() override {
        ReadPendingToken();
        // Tokens are scanned a batch at a time; most calls only step to the next one. A line
        // state set in the middle of a line makes the rest of the line scanned afresh from it.
        if (batchIndex_ + 1 < batchCount_ && batch_[batchIndex_].RangeAfter == currentRange_) {
            Apply(batch_[++batchIndex_]);
        } else {
            NextTokenUnbatched();
        }
    }
    std::string_view TokenText() const override {
        ReadPendingToken();
        return lineText_.substr(static_cast<size_t>(tokenBegin_), static_cast<size_t>(scanPos_ - tokenBegin_));
    }
    int32_t TokenStart() const override {
        ReadPendingToken();
        return partStart_ + tokenBegin_;
    }
    const THighlighterAttributes* TokenAttributes() const override {
        ReadPendingToken();
        return tokenSymbol_ != nullptr ? tokenSymbol_->Attributes : nullptr;
    }
    int32_t TokenKind() const override { return 1; }
    // Whether `word` is a keyword of the current range, compared by that range's letter case rule.
    bool IsKeyword(std::string_view word) const override;

    TLineState LineState() const override {
        ReadPendingToken();
        return currentRange_;
    }
    // `state` must come from LineState since the rules were last loaded or cleared.
    void SetLineState(TLineState state) override;
    void ResetLineState() override {
        ReadPendingToken();
        currentRange_ = rootRange_.get();
    }

    // The symbol of the current token, or nullptr before the first line.
    const TRuleSymbol* TokenSymbol() const {
        ReadPendingToken();
        return tokenSymbol_;
    }

    // One scanned token: where it lies, its symbol (never null) and the range in force after it.
    struct TTokenRecord {
        int32_t Begin;
        int32_t End;
        const TRuleSymbol* Symbol;
        TRuleRange* RangeAfter;
    };
    // For readers of every token of long texts (listings), of a line begun with StartLine: calls
    // `read` with the tokens from the current one to the end of the line, a batch at a time, as a
    // std::span<const TTokenRecord>,
    // then ends the line as NextToken does after the last token. The tokens are those that
    // TokenStart, TokenText and TokenAttributes would give, NextToken after NextToken.
    template <typename TRead>
    void ReadTokensToLineEnd(TRead&& read) {
        if (eolReached_) return;
        if (firstTokenPending_) {
            firstTokenPending_ = false;
            ScanBatch(BatchSize);
        }
        for (;;) {
            read(std::span<const TTokenRecord>(batch_.data() + batchIndex_, batchCount_ - batchIndex_));
            batchIndex_ = batchCount_ - 1;
            Apply(batch_[batchIndex_]);
            NextTokenUnbatched();
            if (eolReached_) return;
        }
    }

private:
    static constexpr uint32_t BatchSize = 64;

    void ResetScan();
    // Converts `text`, a line or a part of one, by `range`'s letter case rule, and begins it.
    void BeginText(std::string_view text, const TRuleRange& range, int32_t partStart);
    // Adds a resume point at `scanPos`, where a token begins with `range` in force.
    void AddResumePoint(int32_t scanPos, TRuleRange* range);
    // Adds the resume points due in a stretch after the token start `begin` and before `end`
    // where `range` stays in force and every token is a delimiter or a run up to one.
    void AddResumePointsInStretch(const uint8_t* line, TRuleRange* range, int32_t begin, int32_t end);
    // StartLine leaves its first token to be read when something first looks at it, so that a
    // rescan goes straight on with ScanToLineEnd. Reading it later gives what reading it at once
    // would have: it reads only the converted line, from the range in force at StartLine.
    void ReadPendingToken() const {
        if (firstTokenPending_) [[unlikely]] const_cast<TRuleHighlighter*>(this)->ReadFirstToken();
    }
    void ReadFirstToken();
    void NextTokenUnbatched();
    // ScanToLineEnd, stopping at the first token start at or after `stopByte` of the line: true
    // when it stopped there, before the line's end.
    bool ScanOn(int64_t stopByte);
    // Scans tokens from scanPos_ in currentRange_ into the batch, until `limit` are read or a
    // token ends the line, and makes the first of them current.
    void ScanBatch(uint32_t limit);
    // Ends the line that the scan has read to its end, in `range`.
    void FinishLine(TRuleRange* range, int32_t endPos);
    void Apply(const TTokenRecord& token) {
        tokenBegin_ = token.Begin;
        scanPos_ = token.End;
        tokenSymbol_ = token.Symbol;
        currentRange_ = token.RangeAfter;
    }

    std::unique_ptr<TRuleRange> rootRange_;
    TRuleRange* currentRange_;

    // The line, or the part of it begun with StartLinePart, which starts at partStart_ in the
    // line; scan positions count from the part's start.
    std::string_view lineText_;
    int32_t partStart_ = 0;
    std::vector<TResumePoint>* resumePoints_ = nullptr;
    int32_t resumeSpacing_ = 1;
    int64_t nextResumeByte_ = 0;  // in the line
    // A buffer that keeps its memory when it is given a new size, and does not clear it. It has
    // room for sixteen bytes more, so that the scan can read from a line's NUL sixteen at a time.
    class TLineBuffer {
    public:
        void Assign(size_t size) {
            const size_t needed = size + 16;
            if (needed > capacity_) {
                capacity_ = std::max(needed, capacity_ * 2);
                bytes_ = std::make_unique<uint8_t[]>(capacity_);
            }
        }
        uint8_t* data() const { return bytes_.get(); }

    private:
        std::unique_ptr<uint8_t[]> bytes_;
        size_t capacity_ = 0;
    };
    // The line after case conversion, then a NUL; reused from line to line.
    TLineBuffer convertedLine_;
    int32_t scanPos_ = 0;
    int32_t tokenBegin_ = 0;
    const TRuleSymbol* tokenSymbol_ = nullptr;
    bool eolReached_ = true;
    bool firstTokenPending_ = false;
    std::array<TTokenRecord, BatchSize> batch_{};
    uint32_t batchCount_ = 0;
    uint32_t batchIndex_ = 0;
};

} // namespace korvel
