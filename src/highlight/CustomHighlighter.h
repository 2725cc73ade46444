// The contract between a code editor and the highlighter that colours its text, line by line.
//
// The editor keeps, with every line, the state the highlighter hands out after that line
// (`LineState`), and restores it (`SetLineState`) before scanning the next one. The promise that
// makes incremental rescanning correct: for two equal states and identical line text, the
// highlighter produces equal tokens and an equal end state. So once a rescanned line ends in the
// state stored for it, the lines after it need no rescan.
#pragma once

#include "CharSet.h"
#include "HighlighterAttributes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TCustomHighlighter;

// An opaque, pointer-sized line state. Two states are equal exactly when the values are.
using TLineState = const void*;

// Told after the highlighter's rules changed; every stored line state is then invalid.
class IHighlighterSubscriber {
public:
    virtual void HighlighterAttributesChanged(TCustomHighlighter& sender) = 0;

protected:
    ~IHighlighterSubscriber() = default;
};

class TCustomHighlighter {
public:
    TCustomHighlighter() = default;
    TCustomHighlighter(const TCustomHighlighter&) = delete;
    TCustomHighlighter& operator=(const TCustomHighlighter&) = delete;
    virtual ~TCustomHighlighter() = default;

    // Attribute set for a standard kind (0 to 4), or nullptr.
    virtual const THighlighterAttributes* StandardAttributes(int32_t kind) const = 0;
    // Byte values that can be part of a word, before WordBreakSet is taken away.
    virtual TCharSet WordCharacters() const = 0;
    virtual std::string SampleText() const = 0;
    virtual void SetSampleText(std::string_view text) = 0;
    virtual std::string SyntaxName() const = 0;

    // Begins scanning `line` from the current line state; a token is current afterwards. The
    // caller keeps `line` alive and unchanged until it has read the line's tokens.
    virtual void StartLine(std::string_view line, int32_t lineIndex) = 0;
    virtual bool IsLineEnd() const = 0;
    // Makes the next token current; after the last one, ends the line (IsLineEnd becomes true).
    virtual void NextToken() = 0;
    virtual std::string_view TokenText() const = 0;
    virtual int32_t TokenStart() const = 0;
    // The current token's attribute set; nullptr means the editor's own colours and style.
    virtual const THighlighterAttributes* TokenAttributes() const = 0;
    virtual int32_t TokenKind() const = 0;
    virtual bool IsKeyword(std::string_view word) const = 0;

    virtual TLineState LineState() const = 0;
    virtual void SetLineState(TLineState state) = 0;
    virtual void ResetLineState() = 0;

    // Finishes the line: as NextToken until IsLineEnd, with the same end state. A highlighter
    // may do it faster when it needs no tokens for it.
    virtual void ScanToLineEnd() {
        while (!IsLineEnd()) NextToken();
    }

    // --- Long lines: scanning from the middle of a line. ---
    // A place where a scan of a line can resume: a token begins at Byte with State in force.
    struct TResumePoint {
        int32_t Byte;
        TLineState State;
        bool operator==(const TResumePoint&) const = default;
    };
    // While `points` is set, ScanToLineEnd appends to it a resume point of the line it finishes
    // about every `spacing` bytes, in order, counted from where the line or part was started: set
    // it before StartLine or StartLinePart. A highlighter that cannot resume adds none.
    virtual void RecordResumePoints(std::vector<TResumePoint>* /*points*/, int32_t /*spacing*/) {}
    // Begins scanning a part of `line` (the whole line, begun in `lineState`): from resume point
    // `from` of the line, reading no byte after `readEnd`, which is a token start or the line's
    // length. The tokens are the line's own up to the token at `readEnd` (which may be cut short),
    // and reaching the line's end gives its end state. False when the highlighter cannot: then
    // nothing is begun, and the caller scans the whole line.
    virtual bool StartLinePart(std::string_view /*line*/, int32_t /*lineIndex*/, TLineState /*lineState*/,
                               TResumePoint /*from*/, int32_t /*readEnd*/) {
        return false;
    }
    // Scans on as ScanToLineEnd does, recording resume points alike, but stops at the first token
    // start at or after byte `byte` of the line, when one comes before the line's end: answers
    // true and that token start in `tokenStart`, with LineState() the state in force there, and
    // scanning can go on from there. Otherwise ends the line and answers false. A highlighter
    // that cannot stop there always ends the line.
    virtual bool ScanToTokenStartFrom(int32_t /*byte*/, int32_t& /*tokenStart*/) {
        ScanToLineEnd();
        return false;
    }

    // While false, editors paint text without asking the highlighter.
    bool Enabled = true;

    // Characters an editor never counts as word characters.
    static constexpr TCharSet DefaultWordBreakSet =
        TCharSet{33, 34, 39, 58, 59, 61, 63, 91, 92, 93, 94, 123, 124, 125} | TCharSet::Range(40, 47);
    TCharSet WordBreakSet = DefaultWordBreakSet;

    // The named attribute list of the base class; always empty here.
    int32_t AttributeCount() const { return 0; }

    void AddSubscriber(IHighlighterSubscriber* subscriber);
    void RemoveSubscriber(IHighlighterSubscriber* subscriber);

protected:
    // Tells every subscriber that the rules changed, naming this highlighter as the sender.
    void NotifyAttributesChanged();

private:
    std::vector<IHighlighterSubscriber*> subscribers_;
};

} // namespace korvel
