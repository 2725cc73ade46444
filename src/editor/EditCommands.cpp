// The edit commands of TEditorModel. Each runs as one undo step and leaves the caret where a user
// expects it, so that undo can put the caret and selection back too.
#include "EditorModel.h"

#include "BlankText.h"
#include "EditStep.h"
#include "LineLayout.h"

#include <algorithm>

namespace korvel {

namespace {

size_t LeadingBlankBytes(std::string_view line) {
    size_t count = 0;
    while (count < line.size() && IsBlank(line[count])) ++count;
    return count;
}

// Tabs as far as they go towards `target`, then spaces; or spaces only.
std::string BlanksBetween(int fromColumn, int target, bool spacesOnly) {
    std::string blanks;
    int column = fromColumn;
    if (!spacesOnly) {
        while ((column / TabWidth + 1) * TabWidth <= target) {
            blanks += '\t';
            column = (column / TabWidth + 1) * TabWidth;
        }
    }
    blanks.append(static_cast<size_t>(std::max(0, target - column)), ' ');
    return blanks;
}

} // namespace

int TEditorModel::IndentColumnOf(int line) const {
    const std::string_view text = lines_[line];
    return DisplayWidth(text.substr(0, LeadingBlankBytes(text)), lines_.Encoding());
}

void TEditorModel::DeleteSelection() {
    if (readOnly_ || !HasSelection()) return;
    TEditStep step(*this, TEditKind::Other);
    const TTextPos start = SelStart();
    DoDelete(start, SelEnd());
    SetCaretState(start, start, 0);
}

void TEditorModel::TypeText(std::u32string_view characters) {
    if (readOnly_) return;
    std::u32string printable;
    for (char32_t character : characters) {
        // Control characters come as commands (Enter, Tab, Backspace), never as text.
        if (character >= 0x20 && character != 0x7F) printable.push_back(character);
    }
    const std::string bytes = EncodeExactly(lines_.Encoding(), printable);
    if (bytes.empty()) return;

    const bool overwrite = !insertMode_ && !HasSelection();
    TEditStep step(*this, overwrite ? TEditKind::Overwrite : TEditKind::Typing);
    if (HasSelection()) DeleteSelection();
    TTextPos caret = sel_.Caret;
    if (overwrite && sel_.CaretPastEnd == 0) {
        // Replace as many characters as were typed, up to the end of the line.
        const std::string_view line = lines_[caret.Line];
        int end = caret.Byte;
        const int typed = CharCount(bytes, lines_.Encoding());
        for (int i = 0; i < typed && end < static_cast<int>(line.size()); ++i) {
            end = NextCharBoundary(line, end, lines_.Encoding());
        }
        DoDelete(caret, {caret.Line, end});
    }
    const std::string padding = TakeVirtualPadding();
    caret = DoInsert(caret, TTextFragment::SingleLine(padding + bytes));
    SetCaretState(caret, caret, 0);
}

void TEditorModel::InsertText(std::string_view bytes) {
    if (readOnly_) return;
    const TTextFragment fragment = TTextFragment::FromText(bytes, lines_.NewLineBreak());
    TEditStep step(*this, TEditKind::Other);
    if (HasSelection()) DeleteSelection();
    TTextFragment padded = TTextFragment::SingleLine(TakeVirtualPadding());
    padded.Append(fragment);
    const TTextPos end = DoInsert(sel_.Caret, padded);
    SetCaretState(end, end, 0);
}

void TEditorModel::NewLine() {
    if (readOnly_) return;
    TEditStep step(*this, TEditKind::Other);
    if (HasSelection()) DeleteSelection();
    const TTextPos caret = sel_.Caret;
    sel_.CaretPastEnd = 0;
    TTextFragment fragment;
    fragment.Lines = {std::string(), std::string()};
    fragment.Breaks = {lines_.NewLineBreak()};
    if (options_.Contains(eoAutoIndent)) {
        // The blanks before the caret; blanks after it go down with the text they stand before.
        const std::string_view line = lines_[caret.Line];
        const size_t indent = std::min(LeadingBlankBytes(line), static_cast<size_t>(caret.Byte));
        fragment.Lines[1] = std::string(line.substr(0, indent));
    }
    const TTextPos end = DoInsert(caret, fragment);
    SetCaretState(end, end, 0);
}

void TEditorModel::Tab() {
    if (readOnly_) return;
    if (HasSelection() && SelStart().Line != SelEnd().Line) {
        IndentLines(SelStart().Line, SelEnd().Byte == 0 ? SelEnd().Line - 1 : SelEnd().Line, false);
        return;
    }
    TEditStep step(*this, TEditKind::Other);
    if (HasSelection()) DeleteSelection();
    const int column = CaretColumn();
    int target = (column / TabWidth + 1) * TabWidth;
    if (options_.Contains(eoSmartTabs)) {
        // The next word start, right of the caret's column, of the nearest non-blank line above.
        for (int line = sel_.Caret.Line - 1; line >= 0; --line) {
            if (LeadingBlankBytes(lines_[line]) == lines_[line].size()) continue;  // blank line
            // From the character at the column, past a word and the blanks after it.
            TCharWalk walk{lines_[line], lines_.Encoding(), anchors_.AtColumn(line, column)};
            const auto blankHere = [&] { return IsBlank(walk.Line[static_cast<size_t>(walk.At.Byte)]); };
            TLineAnchor start = walk.At;
            while (!walk.AtEnd() && walk.At.Column <= column) {
                start = walk.At;
                walk.Step();
            }
            if (walk.At.Column <= column) break;  // the line above ends left of the caret
            walk.At = start;
            while (!walk.AtEnd() && !blankHere()) walk.Step();
            while (!walk.AtEnd() && blankHere()) walk.Step();
            if (!walk.AtEnd() && walk.At.Column > column) target = walk.At.Column;
            break;
        }
    }
    std::string blanks;
    if (options_.Contains(eoTabsToSpaces)) {
        blanks = BlanksBetween(column, target, true);
    } else if (options_.Contains(eoSmartTabs)) {
        blanks = BlanksBetween(column, target, false);
    } else {
        blanks = "\t";
    }
    const std::string padding = TakeVirtualPadding();
    const TTextPos end = DoInsert(sel_.Caret, TTextFragment::SingleLine(padding + blanks));
    SetCaretState(end, end, 0);
}

void TEditorModel::ShiftTab() {
    if (readOnly_) return;
    const TTextPos start = SelStart();
    const TTextPos end = SelEnd();
    const int last = HasSelection() && end.Line > start.Line && end.Byte == 0 ? end.Line - 1 : end.Line;
    IndentLines(start.Line, last, true);
}

void TEditorModel::IndentLines(int first, int last, bool unindent) {
    TEditStep step(*this, TEditKind::Other);
    TSelectionState sel = sel_;
    const auto shift = [](TTextPos& pos, int line, int from, int delta) {
        if (pos.Line == line && pos.Byte >= from) pos.Byte = std::max(from, pos.Byte + delta);
    };
    const std::string unit = options_.Contains(eoTabsToSpaces) ? std::string(TabWidth, ' ') : std::string("\t");
    for (int line = first; line <= last; ++line) {
        const std::string_view text = lines_[line];
        if (unindent) {
            size_t remove = 0;
            if (!text.empty() && text[0] == '\t') {
                remove = 1;
            } else {
                while (remove < text.size() && remove < static_cast<size_t>(TabWidth) && text[remove] == ' ') ++remove;
            }
            if (remove == 0) continue;
            DoDelete({line, 0}, {line, static_cast<int>(remove)});
            shift(sel.Caret, line, 0, -static_cast<int>(remove));
            shift(sel.Anchor, line, 0, -static_cast<int>(remove));
        } else {
            if (text.empty()) continue;
            DoInsert({line, 0}, TTextFragment::SingleLine(unit));
            // A position at the very start stays there, so that a selection of whole lines
            // keeps covering the new indentation.
            shift(sel.Caret, line, 1, static_cast<int>(unit.size()));
            shift(sel.Anchor, line, 1, static_cast<int>(unit.size()));
        }
    }
    SetCaretState(sel.Caret, sel.Anchor, 0);
}

void TEditorModel::DeleteBackToColumn(int column) {
    TTextPos caret = sel_.Caret;
    const TLineLayout layout = anchors_.AroundColumns(caret.Line, column, CaretColumn());
    int index = layout.CharAtByte(caret.Byte);
    while (index > 0 && layout.CharColumn(index - 1) >= column) --index;
    if (index > 0 && layout.CharColumn(index) > column) --index;  // a tab across the target column
    const TTextPos from{caret.Line, layout.CharByte(index)};
    DoDelete(from, caret);
    const int fill = column - layout.CharColumn(index);
    caret = DoInsert(from, TTextFragment::SingleLine(std::string(static_cast<size_t>(std::max(0, fill)), ' ')));
    SetCaretState(caret, caret, 0);
}

void TEditorModel::Backspace() {
    if (readOnly_) return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (sel_.CaretPastEnd > 0) {
        SetCaretState(sel_.Caret, sel_.Caret, sel_.CaretPastEnd - 1);
        return;
    }
    TEditStep step(*this, TEditKind::DeleteBackward);
    const TTextPos caret = sel_.Caret;
    if (caret.Byte == 0) {
        if (caret.Line == 0) return;
        const TTextPos end{caret.Line - 1, static_cast<int>(lines_[caret.Line - 1].size())};
        DoDelete(end, caret);
        SetCaretState(end, end, 0);
        return;
    }
    const std::string_view line = lines_[caret.Line];
    const bool inIndent = LeadingBlankBytes(line) >= static_cast<size_t>(caret.Byte);
    if (options_.Contains(eoSmartTabDelete) && inIndent) {
        const int column = CaretColumn();
        int target = 0;
        for (int above = caret.Line - 1; above >= 0; --above) {
            const std::string_view text = lines_[above];
            if (LeadingBlankBytes(text) == text.size()) continue;  // blank lines set no level
            const int indent = IndentColumnOf(above);
            if (indent < column) {
                target = indent;
                break;
            }
        }
        DeleteBackToColumn(target);
        return;
    }
    const TTextPos from{caret.Line, PreviousCharBoundary(line, caret.Byte, lines_.Encoding())};
    DoDelete(from, caret);
    SetCaretState(from, from, 0);
}

void TEditorModel::DeleteChar() {
    if (readOnly_) return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    TEditStep step(*this, TEditKind::DeleteForward);
    TTextPos caret = sel_.Caret;
    const std::string_view line = lines_[caret.Line];
    if (caret.Byte < static_cast<int>(line.size())) {
        DoDelete(caret, {caret.Line, NextCharBoundary(line, caret.Byte, lines_.Encoding())});
        SetCaretState(caret, caret, 0);
        return;
    }
    if (caret.Line + 1 >= lines_.Count()) return;
    // Joining from past the end first fills the gap, so the next line lands where the caret stood.
    caret = DoInsert(caret, TTextFragment::SingleLine(TakeVirtualPadding()));
    DoDelete(caret, {caret.Line + 1, 0});
    SetCaretState(caret, caret, 0);
}

void TEditorModel::DeleteWordLeft() {
    if (readOnly_) return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    TEditStep step(*this, TEditKind::Other);
    const TTextPos from = WordStartBefore(sel_.Caret);
    DoDelete(from, sel_.Caret);
    SetCaretState(from, from, 0);
}

void TEditorModel::DeleteWordRight() {
    if (readOnly_) return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    TEditStep step(*this, TEditKind::Other);
    const TTextPos caret = sel_.Caret;
    DoDelete(caret, WordStartAfter(caret));
    SetCaretState(caret, caret, 0);
}

void TEditorModel::DeleteLine() {
    if (readOnly_) return;
    TEditStep step(*this, TEditKind::Other);
    const int line = sel_.Caret.Line;
    if (line + 1 < lines_.Count()) {
        DoDelete({line, 0}, {line + 1, 0});
    } else if (line > 0) {
        DoDelete({line - 1, static_cast<int>(lines_[line - 1].size())}, {line, static_cast<int>(lines_[line].size())});
    } else {
        DoDelete({0, 0}, {0, static_cast<int>(lines_[0].size())});
    }
    const TTextPos caret{std::min(line, lines_.Count() - 1), 0};
    SetCaretState(caret, caret, 0);
}

bool TEditorModel::MoveSelection(TTextPos target, bool copy) {
    target = Clamp(target);
    if (readOnly_ || !HasSelection()) return false;
    const TTextPos start = SelStart();
    const TTextPos end = SelEnd();
    if (target > start && target < end) return false;
    if (!copy && (target == start || target == end)) return false;
    TEditStep step(*this, TEditKind::Other);
    const TTextFragment moved = lines_.Copy(start, end);
    if (!copy) {
        DoDelete(start, end);
        if (target >= end) {
            // The target moves left by what was removed before it.
            if (target.Line == end.Line) {
                target = {start.Line, start.Byte + (target.Byte - end.Byte)};
            } else {
                target.Line -= end.Line - start.Line;
            }
        }
    }
    const TTextPos movedEnd = DoInsert(target, moved);
    SetCaretState(movedEnd, target, 0);
    return true;
}

} // namespace korvel
