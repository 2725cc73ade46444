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
        previousEnd = range.End;
    }
}

// Where `pos` is once the replacements (`texts` in their place) are made: moved down by the
// lines put in above it, and along its line by what changed before it there.
TTextPos MapThrough(TTextPos pos, const std::vector<TTextReplacement>& replacements,
                    const std::vector<TTextFragment>& texts) {
    TTextPos mapped{pos.Line, 0};
    int oldByte = 0;  // the byte of the old line that `mapped` stands for
    for (size_t i = 0; i < replacements.size(); ++i) {
        const TTextRange& range = replacements[i].Range;
        if (range.Start.Line > pos.Line || (range.Start.Line == pos.Line && range.Start.Byte >= pos.Byte)) break;
        if (range.Start.Line < pos.Line) {
            mapped.Line += texts[i].LineCount() - 1;
            continue;
        }
        mapped = texts[i].EndWhenInsertedAt({mapped.Line, mapped.Byte + range.Start.Byte - oldByte});
        if (range.End.Byte > pos.Byte) return mapped;  // inside it: after what took its place
        oldByte = range.End.Byte;
    }
    return {mapped.Line, mapped.Byte + pos.Byte - oldByte};
}

} // namespace

void TEditorModel::ReplaceRanges(const std::vector<TTextReplacement>& replacements) {
    if (readOnly_ || replacements.empty()) return;
    CheckReplacements(lines_, replacements);
    // A line break in a replacement ("\n" of a regular expression's) is the document's own.
    std::vector<TTextFragment> texts;
    texts.reserve(replacements.size());
    for (const TTextReplacement& replacement : replacements) {
        texts.push_back(TTextFragment::FromText(replacement.Bytes, lines_.NewLineBreak()));
    }
    const TTextPos caret = MapThrough(sel_.Caret, replacements, texts);
    const TTextPos anchor = MapThrough(sel_.Anchor, replacements, texts);
    TEditStep step(*this, TEditKind::Other);
    // From the last to the first, so that the places of those still to come stay as they are.
    for (size_t i = replacements.size(); i-- > 0;) {
        DoDelete(replacements[i].Range.Start, replacements[i].Range.End);
        DoInsert(replacements[i].Range.Start, texts[i]);
    }
    SetCaretState(caret, anchor, 0);
}

} // namespace korvel
