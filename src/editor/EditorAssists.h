// What the program says about the text of an editor page while the user works in it: the tip
// shown where the mouse rests, and the words offered while a word is typed. Each part of the
// program that knows something adds providers of its own to the page (the language reference;
// the program's own names and definitions; the debugger's register and variable values), so
// that none needs to know of another, and the tip and the list show what all of them say.
//
// Contract: everything runs on the user-interface thread. The page owns its assists and every
// provider added to it, which therefore live as long as the page, not longer. A provider answers
// at once (it is asked at the user's key or pause, within a few milliseconds) and raises errors
// as exceptions, which the asker reports. Texts are UTF-8; a hover's text is rich text in the
// HTML subset Qt shows in a tip.
#pragma once

#include "TextLines.h"
#include "TextPosition.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Providers are asked in the order of their ranks, and what they say is shown in that order.
namespace assist_rank {
inline constexpr int kValues = 100;      // what a register or variable holds now (the debugger)
inline constexpr int kDefinitions = 200; // the document's own names: where and how defined
inline constexpr int kReference = 300;   // the language reference: instructions, directives, DOS
} // namespace assist_rank

// --- Hover ------------------------------------------------------------------------------------

struct THoverRequest {
    const TTextLines& Lines;
    TTextPos Pos; // the first byte of the character under the mouse
};

struct THoverSection {
    std::string Html;
    TTextRange Span; // the text it speaks of: the tip stays while the mouse stays on it
};

class IHoverProvider {
public:
    virtual ~IHoverProvider() = default;
    // What this provider says of the text at the request's place; nothing when it has nothing.
    virtual std::optional<THoverSection> HoverAt(const THoverRequest& request) = 0;
};

// --- Completion -------------------------------------------------------------------------------

struct TCompletionRequest {
    const TTextLines& Lines;
    TTextPos Caret;
    TTextPos WordStart;      // where the word being typed starts; the caret when none is begun
    std::string_view Prefix; // the word's bytes from its start to the caret
};

struct TCompletionItem {
    std::string Text; // what takes the place of the typed prefix
    std::string Kind; // what it is, in the interface's language: "instruction", "procedure"
    std::string Hint; // one line: what it is for, or a macro's parameters
    // Lower comes first: 0 for what is likely at this place (an instruction where a statement
    // starts, a register or a name among operands), higher for what is less so.
    int Priority = 0;
};

class ICompletionSource {
public:
    virtual ~ICompletionSource() = default;
    // Adds the items that start with the request's prefix, letter case ignored.
    virtual void AddCompletions(const TCompletionRequest& request, std::vector<TCompletionItem>& items) = 0;
};

// --- The page's providers -----------------------------------------------------------------------

class TEditorAssists {
public:
    TEditorAssists() = default;
    TEditorAssists(const TEditorAssists&) = delete;
    TEditorAssists& operator=(const TEditorAssists&) = delete;

    void AddHoverProvider(std::unique_ptr<IHoverProvider> provider, int rank);
    void AddCompletionSource(std::unique_ptr<ICompletionSource> source, int rank);

    // What every provider says, by rank.
    std::vector<THoverSection> HoverAt(const THoverRequest& request) const;
    // Every source's items, by priority, then by text with letter case ignored. Of items whose
    // texts differ only in letter case, the one that comes first stays (the lower priority, then
    // the lower rank).
    std::vector<TCompletionItem> CompletionsFor(const TCompletionRequest& request) const;

private:
    template <typename T>
    struct TRanked {
        std::unique_ptr<T> Provider;
        int Rank = 0;
    };

    std::vector<TRanked<IHoverProvider>> hovers_;
    std::vector<TRanked<ICompletionSource>> completions_;
};

} // namespace korvel
