// Block matching: with the caret on a block's keyword (PROC, ENDP, MACRO, ENDM, IF, ELSE, ENDIF,
// SEGMENT, ENDS...), that keyword and its partner are outlined; Ctrl+] jumps to the partner.
#include "LanguageCommands.h"

#include "CodeEditor.h"
#include "DocumentProgram.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "LineTokens.h"

namespace korvel {

namespace {

bool IsBlockKeyword(TDirective directive) {
    switch (directive) {
    case TDirective::Proc: case TDirective::Endp: case TDirective::Macro: case TDirective::Endm:
    case TDirective::Repeat: case TDirective::RepeatWithParameter: case TDirective::Segment: case TDirective::Ends:
    case TDirective::Struc: case TDirective::Union: case TDirective::If: case TDirective::Else:
    case TDirective::Endif: case TDirective::Comment:
        return true;
    default:
        return false;
    }
}

// The block keyword of a line: the one the caret at `byte` touches, or with `byte` negative the
// first one on the line.
std::optional<TTextRange> BlockKeywordOn(const TTextLines& lines, int line, int byte) {
    TLineTokens tokens;
    Tokenize(lines[line], tokens);
    for (const TToken& token : tokens.Tokens) {
        if (token.Type != TTokenType::Name || !IsBlockKeyword(token.Word.Directive)) continue;
        if (byte >= 0 && (byte < token.Start || byte > token.Start + token.Length)) continue;
        return TTextRange{{line, token.Start}, {line, token.Start + token.Length}};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::pair<TTextRange, TTextRange>> TLanguageCommands::BlockPartner(TEditorPage& page) {
    const TDocumentIndex* index = TDocumentProgram::Of(page).Index();
    if (index == nullptr) return std::nullopt;
    const TTextLines& lines = page.Editor->Lines();
    const TTextPos caret = page.Editor->CaretPos();
    const std::optional<TTextRange> keyword = BlockKeywordOn(lines, caret.Line, caret.Byte);
    if (!keyword) return std::nullopt;
    const std::optional<int> partnerLine = index->PartnerLine(caret.Line);
    if (!partnerLine || *partnerLine < 0 || *partnerLine >= lines.Count()) return std::nullopt;
    const std::optional<TTextRange> partner = BlockKeywordOn(lines, *partnerLine, -1);
    if (!partner) return std::nullopt;
    return std::make_pair(*keyword, *partner);
}

void TLanguageCommands::MarkBlockPartner(TEditorPage& page) {
    const auto pair = BlockPartner(page);
    std::vector<TTextRange> marks;
    if (pair) marks = {pair->first, pair->second};
    if (marks != page.Editor->PairMarks()) page.Editor->SetPairMarks(std::move(marks));
}

void TLanguageCommands::GoToMatching() {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    const auto pair = BlockPartner(*page);
    if (!pair) {
        Notice("MATCH_NO_KEYWORD");
        return;
    }
    history_.Jumped(PlaceOf(*page));
    ShowName(*page, pair->second.Start.Line, pair->second.Start.Byte);
}

} // namespace korvel
