// Caret movement and word boundaries of TEditorModel.
#include "EditorModel.h"

#include "BlankText.h"
#include "LineLayout.h"

#include <algorithm>

namespace korvel {

namespace {

// Blanks are single bytes in every encoding, and a character starts after each, so the first and
// last characters that are not blank are found byte by byte, without decoding.
// The first byte that is not blank, or the line's length for a blank line.
int FirstNonBlank(std::string_view line) {
    size_t byte = 0;
    while (byte < line.size() && IsBlank(line[byte])) ++byte;
    return static_cast<int>(byte);
}

// The end of the last character that is not blank, or 0 for a blank line.
int EndOfLastNonBlank(std::string_view line) {
    size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1])) --end;
    return static_cast<int>(end);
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

// The word boundaries walk the line character by character from the position, never laying out
// the whole line: a line may be megabytes long. A character is a word character by its first byte.
TTextPos TEditorModel::WordStartAfter(TTextPos pos) const {
    const std::string_view line = lines_[pos.Line];
    const int length = static_cast<int>(line.size());
    if (pos.Byte >= length) {
        return pos.Line + 1 < lines_.Count() ? TTextPos{pos.Line + 1, 0} : pos;
    }
    const TTextEncoding encoding = lines_.Encoding();
    const auto isWord = [&](int byte) { return IsWordChar(static_cast<uint8_t>(line[static_cast<size_t>(byte)])); };
    int byte = pos.Byte;
    while (byte < length && isWord(byte)) byte = NextCharBoundary(line, byte, encoding);
    while (byte < length && !isWord(byte)) byte = NextCharBoundary(line, byte, encoding);
    return {pos.Line, byte};
}

TTextPos TEditorModel::WordStartBefore(TTextPos pos) const {
    if (pos.Byte == 0) {
        return pos.Line > 0 ? TTextPos{pos.Line - 1, static_cast<int>(lines_[pos.Line - 1].size())} : pos;
    }
    const std::string_view line = lines_[pos.Line];
    const TTextEncoding encoding = lines_.Encoding();
    const auto isWordBefore = [&](int byte) {
        return IsWordChar(static_cast<uint8_t>(line[static_cast<size_t>(PreviousCharBoundary(line, byte, encoding))]));
    };
    int byte = pos.Byte;
    while (byte > 0 && !isWordBefore(byte)) byte = PreviousCharBoundary(line, byte, encoding);
    while (byte > 0 && isWordBefore(byte)) byte = PreviousCharBoundary(line, byte, encoding);
    return {pos.Line, byte};
}

void TEditorModel::SelectWordAt(TTextPos pos) {
    pos = Clamp(pos);
    const std::string_view line = lines_[pos.Line];
    const int length = static_cast<int>(line.size());
    const TTextEncoding encoding = lines_.Encoding();
    const auto isWord = [&](int byte) { return IsWordChar(static_cast<uint8_t>(line[static_cast<size_t>(byte)])); };
    int byte = pos.Byte;
    // At the end of a word (or of the line), the word left of the caret is meant.
    if ((byte == length || !isWord(byte)) && byte > 0 && isWord(PreviousCharBoundary(line, byte, encoding))) {
        byte = PreviousCharBoundary(line, byte, encoding);
    }
    if (byte == length) {
        SetCaret(pos, false);
        return;
    }
    int first = byte;
    int last = NextCharBoundary(line, byte, encoding);
    if (isWord(byte)) {
        while (first > 0 && isWord(PreviousCharBoundary(line, first, encoding))) first = PreviousCharBoundary(line, first, encoding);
        while (last < length && isWord(last)) last = NextCharBoundary(line, last, encoding);
    }
    SetCaretState({pos.Line, last}, {pos.Line, first}, 0);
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
        const int firstNonBlank = FirstNonBlank(line);
        const bool toggle = options_.Contains(eoEnhanceEndKey) && firstNonBlank < lineLength;
        caret.Byte = toggle && (caret.Byte != firstNonBlank || pastEnd > 0) ? firstNonBlank : 0;
        pastEnd = 0;
        break;
    }
    case TCaretMove::LineEnd: {
        const int lastNonBlank = EndOfLastNonBlank(line);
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

void TEditorModel::MoveCaretToLine(int line, bool extendSelection) {
    TTextPos caret = sel_.Caret;
    int pastEnd = sel_.CaretPastEnd;
    const int target = std::clamp(line, 0, lines_.Count() - 1);
    if (target != caret.Line) caret = PosAtColumn(target, desiredColumn_, pastEnd);
    SetCaretState(caret, extendSelection ? sel_.Anchor : caret, pastEnd, true);
}

} // namespace korvel
