// The language reference's part in the editor's help (EditorAssists.h): its hover shows the entry
// of the word under the mouse, or the DOS or BIOS function an INT calls; its completions offer
// the instructions, directives, registers, operators and keywords that start with what is typed,
// in the letter case the document writes them in. Both read the reference through the window's
// library, so that it is loaded at the first hover or list, and speak the interface's language
// of the moment they are asked.
#pragma once

#include "EditorAssists.h"
#include "ReferenceArticle.h"
#include "ReferenceLibrary.h"

#include <functional>

namespace korvel {

// The article texts in the interface's language at the time of asking.
using TArticleTextsSource = std::function<TArticleTexts()>;

// The topic at `pos` of the text: the lines above it tell an INT's function.
std::optional<TReferenceTopic> ReferenceTopicInText(const TReference& reference, const TTextLines& lines, TTextPos pos,
                                                    TPlaceKind place);

class TReferenceHover final : public IHoverProvider {
public:
    TReferenceHover(TReferenceLibrary& library, TArticleTextsSource texts);
    std::optional<THoverSection> HoverAt(const THoverRequest& request) override;

private:
    TReferenceLibrary& library_;
    TArticleTextsSource texts_;
};

class TReferenceCompletions final : public ICompletionSource {
public:
    TReferenceCompletions(TReferenceLibrary& library, TArticleTextsSource texts);
    void AddCompletions(const TCompletionRequest& request, std::vector<TCompletionItem>& items) override;

private:
    TReferenceLibrary& library_;
    TArticleTextsSource texts_;
};

} // namespace korvel
