// Converting a document to another encoding: its bytes rewritten, as one undoable step.
#include "EditorModel.h"

#include "EditStep.h"
#include "LineLayout.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korvel {

namespace {

// Where a position's character stands in the converted line: the same character index.
TTextPos ConvertedPos(TTextPos pos, std::string_view before, TTextEncoding from, std::string_view after,
                      TTextEncoding to) {
    const int index = CharCount(before.substr(0, static_cast<size_t>(pos.Byte)), from);
    const TLineLayout layout(after, to);
    return {pos.Line, layout.CharByte(std::min(index, layout.CharCount()))};
}

} // namespace

void TEditorModel::ConvertEncoding(TTextEncoding encoding) {
    const TTextEncoding from = lines_.Encoding();
    if (readOnly_ || encoding == from) return;
    // Every line is converted before the first is changed, so that a refusal changes nothing.
    std::vector<std::pair<int, std::string>> converted;
    for (int line = 0; line < lines_.Count(); ++line) {
        const std::string_view bytes = lines_[line];
        if (FindNonAscii(bytes, 0) == bytes.size()) continue;
        const std::u32string characters = Decode(from, bytes);
        if (const std::optional<size_t> bad = FindUnencodable(encoding, characters)) {
            throw TUnencodableCharacterError(characters[*bad], encoding, line);
        }
        std::string rewritten = Encode(encoding, characters);
        if (rewritten != bytes) converted.emplace_back(line, std::move(rewritten));
    }

    TEditStep step(*this, TEditKind::Other);
    TSelectionState selection = sel_;
    for (auto& [line, bytes] : converted) {
        const std::string before(lines_[line]);
        if (selection.Caret.Line == line) selection.Caret = ConvertedPos(selection.Caret, before, from, bytes, encoding);
        if (selection.Anchor.Line == line) selection.Anchor = ConvertedPos(selection.Anchor, before, from, bytes, encoding);
        DoDelete({line, 0}, {line, static_cast<int>(before.size())});
        DoInsert({line, 0}, TTextFragment::SingleLine(std::move(bytes)));
    }
    step.SetEncodings(from, encoding);
    lines_.SetEncoding(encoding);
    SetCaretState(Clamp(selection.Caret), Clamp(selection.Anchor), selection.CaretPastEnd);
}

} // namespace korvel
