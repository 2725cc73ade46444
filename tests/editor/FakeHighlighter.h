// A small highlighter that keeps the editor contract, for tests and benchmarks of the editor:
// words (a few of them keywords), numbers, one-character delimiters, comments from ';' to the end
// of the line, and strings between double quotes that may run over several lines; keywords keep
// their own attributes (without a background) inside strings. Its states are
// the addresses of its ranges, so a line that ends inside a string hands on the string range.
#pragma once

#include "CustomHighlighter.h"

#include <string>
#include <vector>

namespace korvel::test {

class TFakeHighlighter : public TCustomHighlighter {
public:
    struct TRange {
        THighlighterAttributes Default;
        const TRange* Parent = nullptr;
        bool CloseOnEol = false;
    };

    TFakeHighlighter();

    const THighlighterAttributes* StandardAttributes(int32_t kind) const override;
    TCharSet WordCharacters() const override;
    std::string SampleText() const override { return sample_; }
    void SetSampleText(std::string_view text) override { sample_ = text; }
    std::string SyntaxName() const override { return "Fake"; }
    void StartLine(std::string_view line, int32_t lineIndex) override;
    bool IsLineEnd() const override { return lineEnd_; }
    void NextToken() override;
    std::string_view TokenText() const override;
    int32_t TokenStart() const override { return tokenBegin_; }
    const THighlighterAttributes* TokenAttributes() const override { return tokenAttributes_; }
    int32_t TokenKind() const override { return 1; }
    bool IsKeyword(std::string_view word) const override;
    TLineState LineState() const override { return current_; }
    void SetLineState(TLineState state) override { current_ = static_cast<const TRange*>(state); }
    void ResetLineState() override { current_ = &Root; }

    // Tells the subscribers that the rules changed, as a reload of rules does.
    void SimulateRulesReload() { NotifyAttributesChanged(); }

    TRange Root;
    TRange String;
    TRange Comment;
    THighlighterAttributes Keyword{"Keyword"};
    THighlighterAttributes Number{"Number"};

    // Lines whose text starts with this give empty tokens in a row.
    std::string LoopMarker = "@loop";
    std::vector<int> StartedLines;  // every line index passed to StartLine
    mutable int StandardAttributesCalls = 0;

private:
    void ScanToken();

    std::string sample_;
    const TRange* current_ = &Root;
    std::string_view line_;
    int32_t pos_ = 0;
    int32_t tokenBegin_ = 0;
    const THighlighterAttributes* tokenAttributes_ = nullptr;
    bool lineEnd_ = false;
    bool looping_ = false;
    int stalls_ = 0;
};

} // namespace korvel::test
