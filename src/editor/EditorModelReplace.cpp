// Replacing many ranges of the text as one command: what "Replace all" of the find bar does.
#include "EditorModel.h"

#include "EditStep.h"

#include <stdexcept>

namespace korvel {

namespace {

void CheckReplacements(const TTextLines& lines, const std::vector<TTextReplacement>& replacements) {
    TTextPos previousEnd{0, 0};
    for (const TTextReplacement& replacement : replacements) {
        const TTextRange& range = replacement.Range;
        const bool inText = range.Start.Line >= 0 && range.Start.Line < lines.Count() &&
                            range.End.Line == range.Start.Line && range.Start.Byte >= 0 &&
                            range.Start.Byte <= range.End.Byte &&
                            range.End.Byte <= static_cast<int>(lines[range.Start.Line].size());
        if (!inText || range.Start < previousEnd) {
            throw std::invalid_argument("Replacements must lie within lines, in text order, without overlapping");
        }
        if (replacement.Bytes.find_first_of("\r\n") != std::string::npos) {
            throw std::invalid_argument("A replacement cannot hold a line break");
        }
        previousEnd = range.End;
    }
}

// Where `pos` is once the replacements are made.
TTextPos MapThrough(TTextPos pos, const std::vector<TTextReplacement>& replacements) {
    int shift = 0;
    for (const TTextReplacement& replacement : replacements) {
        const TTextRange& range = replacement.Range;
        if (range.Start.Line != pos.Line || range.Start.Byte >= pos.Byte) {
            if (range.Start.Line > pos.Line) break;
            continue;
        }
        const int length = static_cast<int>(replacement.Bytes.size());
        if (range.End.Byte > pos.Byte) return {pos.Line, range.Start.Byte + shift + length};  // inside it
        shift += length - (range.End.Byte - range.Start.Byte);
    }
    return {pos.Line, pos.Byte + shift};
}

} // namespace

void TEditorModel::ReplaceRanges(const std::vector<TTextReplacement>& replacements) {
    if (readOnly_ || replacements.empty()) return;
    CheckReplacements(lines_, replacements);
    const TTextPos caret = MapThrough(sel_.Caret, replacements);
    const TTextPos anchor = MapThrough(sel_.Anchor, replacements);
    TEditStep step(*this, TEditKind::Other);
    // From the last to the first, so that the places of those still to come stay as they are.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        DoDelete(it->Range.Start, it->Range.End);
        DoInsert(it->Range.Start, TTextFragment::SingleLine(it->Bytes));
    }
    SetCaretState(caret, anchor, 0);
}

} // namespace korvel
