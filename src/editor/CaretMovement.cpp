// Caret movement and word boundaries of TEditorModel.
#include "EditorModel.h"

#include "LineLayout.h"

#include <algorithm>

namespace korvel {

namespace {

bool IsBlank(char32_t character) {
    return character == U' ' || character == U'\t';
}

// Index of the first character that is not blank, or CharCount() for a blank line.
int FirstNonBlank(const TLineLayout& layout) {
    int index = 0;
    while (index < layout.CharCount() && IsBlank(layout.Char(index))) ++index;
    return index;
}

int EndOfLastNonBlank(const TLineLayout& layout) {
    int index = layout.CharCount();
    while (index > 0 && IsBlank(layout.Char(index - 1))) --index;
    return index;
}

} // namespace

bool TEditorModel::IsWordChar(uint8_t byte) const {
    if (const TCustomHighlighter* highlighter = states_.Highlighter()) {
        // Asked as the highlighter stands now, without setting a line state.
        return byte != 0 && (highlighter->WordCharacters() - highlighter->WordBreakSet).Contains(byte);
    }
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte >= 0x80;
}

TTextPos TEditorModel::WordStartAfter(TTextPos pos) const {
    const std::string_view line = lines_[pos.Line];
    if (pos.Byte >= static_cast<int>(line.size())) {
        return pos.Line + 1 < lines_.Count() ? TTextPos{pos.Line + 1, 0} : pos;
    }
    const TLineLayout layout(line, lines_.Encoding());
    const auto isWord = [&](int index) { return IsWordChar(static_cast<uint8_t>(line[static_cast<size_t>(layout.CharByte(index))])); };
    int index = layout.CharAtByte(pos.Byte);
    while (index < layout.CharCount() && isWord(index)) ++index;
    while (index < layout.CharCount() && !isWord(index)) ++index;
    return {pos.Line, layout.CharByte(index)};
}

TTextPos TEditorModel::WordStartBefore(TTextPos pos) const {
    if (pos.Byte == 0) {
        return pos.Line > 0 ? TTextPos{pos.Line - 1, static_cast<int>(lines_[pos.Line - 1].size())} : pos;
    }
    const std::string_view line = lines_[pos.Line];
    const TLineLayout layout(line, lines_.Encoding());
    const auto isWord = [&](int index) { return IsWordChar(static_cast<uint8_t>(line[static_cast<size_t>(layout.CharByte(index))])); };
    int index = layout.CharAtByte(pos.Byte);
    while (index > 0 && !isWord(index - 1)) --index;
    while (index > 0 && isWord(index - 1)) --index;
    return {pos.Line, layout.CharByte(index)};
}

void TEditorModel::SelectWordAt(TTextPos pos) {
    pos = Clamp(pos);
    const std::string_view line = lines_[pos.Line];
    const TLineLayout layout(line, lines_.Encoding());
    const auto isWord = [&](int index) { return IsWordChar(static_cast<uint8_t>(line[static_cast<size_t>(layout.CharByte(index))])); };
    int index = layout.CharAtByte(pos.Byte);
    // At the end of a word (or of the line), the word left of the caret is meant.
    if ((index == layout.CharCount() || !isWord(index)) && index > 0 && isWord(index - 1)) --index;
    if (index == layout.CharCount()) {
        SetCaret(pos, false);
        return;
    }
    int first = index;
    int last = index + 1;
    if (isWord(index)) {
        while (first > 0 && isWord(first - 1)) --first;
        while (last < layout.CharCount() && isWord(last)) ++last;
    }
    SetCaretState({pos.Line, layout.CharByte(last)}, {pos.Line, layout.CharByte(first)}, 0);
}

void TEditorModel::MoveCaret(TCaretMove move, bool extendSelection, int pageLines) {
    TTextPos caret = sel_.Caret;
    int pastEnd = sel_.CaretPastEnd;
    bool vertical = false;
    const std::string_view line = lines_[caret.Line];
    const int lineLength = static_cast<int>(line.size());
    const TTextEncoding encoding = lines_.Encoding();

    switch (move) {
    case TCaretMove::CharLeft:
        if (HasSelection() && !extendSelection) {
            caret = SelStart();
            pastEnd = 0;
        } else if (pastEnd > 0) {
            --pastEnd;
        } else if (caret.Byte > 0) {
            caret.Byte = PreviousCharBoundary(line, caret.Byte, encoding);
        } else if (caret.Line > 0) {
            caret = {caret.Line - 1, static_cast<int>(lines_[caret.Line - 1].size())};
        }
        break;
    case TCaretMove::CharRight:
        if (HasSelection() && !extendSelection) {
            caret = SelEnd();
            pastEnd = 0;
        } else if (caret.Byte < lineLength) {
            caret.Byte = NextCharBoundary(line, caret.Byte, encoding);
        } else if (options_.Contains(eoScrollPastEol)) {
            caret = PosAtColumn(caret.Line, CaretColumn() + 1, pastEnd);
        } else if (caret.Line + 1 < lines_.Count()) {
            caret = {caret.Line + 1, 0};
        }
        break;
    case TCaretMove::LineUp:
    case TCaretMove::LineDown:
    case TCaretMove::PageUp:
    case TCaretMove::PageDown: {
        const int step = (move == TCaretMove::LineUp || move == TCaretMove::LineDown) ? 1 : std::max(1, pageLines);
        const int direction = (move == TCaretMove::LineUp || move == TCaretMove::PageUp) ? -1 : 1;
        const int target = std::clamp(caret.Line + direction * step, 0, lines_.Count() - 1);
        if (target != caret.Line) caret = PosAtColumn(target, desiredColumn_, pastEnd);
        vertical = true;
        break;
    }
    case TCaretMove::WordLeft:
        caret = WordStartBefore(caret);
        pastEnd = 0;
        break;
    case TCaretMove::WordRight:
        caret = WordStartAfter(caret);
        pastEnd = 0;
        break;
    case TCaretMove::LineStart: {
        const TLineLayout layout(line, encoding);
        const int firstNonBlank = layout.CharByte(FirstNonBlank(layout));
        const bool toggle = options_.Contains(eoEnhanceEndKey) && firstNonBlank < lineLength;
        caret.Byte = toggle && (caret.Byte != firstNonBlank || pastEnd > 0) ? firstNonBlank : 0;
        pastEnd = 0;
        break;
    }
    case TCaretMove::LineEnd: {
        const TLineLayout layout(line, encoding);
        const int lastNonBlank = layout.CharByte(EndOfLastNonBlank(layout));
        const bool toggle = options_.Contains(eoEnhanceEndKey) && lastNonBlank > 0;
        caret.Byte = toggle && (caret.Byte != lastNonBlank || pastEnd > 0) ? lastNonBlank : lineLength;
        pastEnd = 0;
        break;
    }
    case TCaretMove::TextStart:
        caret = {0, 0};
        pastEnd = 0;
        break;
    case TCaretMove::TextEnd:
        caret = lines_.EndPos();
        pastEnd = 0;
        break;
    }
    SetCaretState(caret, extendSelection ? sel_.Anchor : caret, pastEnd, vertical);
}

} // namespace korvel
