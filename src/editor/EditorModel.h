// Everything the code editor does that needs no screen: the text and its line states, the caret
// and the selection, the edit commands with their undo steps, caret movement and word
// boundaries. The widget maps keys and the mouse onto these and paints the result.
#pragma once

#include "EditorOptions.h"
#include "LineAnchors.h"
#include "LineStates.h"
#include "TextLines.h"
#include "UndoList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TLineLayout;

enum class TCaretMove {
    CharLeft, CharRight, LineUp, LineDown, WordLeft, WordRight,
    LineStart, LineEnd, PageUp, PageDown, TextStart, TextEnd,
};

class TEditorModel final : private ITextLinesListener {
public:
    TEditorModel();
    ~TEditorModel();
    TEditorModel(const TEditorModel&) = delete;
    TEditorModel& operator=(const TEditorModel&) = delete;

    TTextLines& Lines() { return lines_; }
    const TTextLines& Lines() const { return lines_; }
    TLineStates& States() { return states_; }
    // Where characters stand in long lines: layouts of the parts of lines that are shown.
    TLineAnchors& Anchors() const { return anchors_; }
    void SetHighlighter(TCustomHighlighter* highlighter) { states_.SetHighlighter(highlighter); }
    TCustomHighlighter* Highlighter() const { return states_.Highlighter(); }

    TEditorOptions Options() const { return options_; }
    void SetOptions(TEditorOptions options);
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool insertMode) { insertMode_ = insertMode; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Grows with every change of the text, whoever made it.
    uint64_t TextVersion() const { return textVersion_; }

    // Caret and selection. The selection runs between the anchor and the caret.
    TTextPos Caret() const { return sel_.Caret; }
    TTextPos Anchor() const { return sel_.Anchor; }
    int CaretPastEnd() const { return sel_.CaretPastEnd; }
    const TSelectionState& Selection() const { return sel_; }
    // The caret's display column, past the line's end included.
    int CaretColumn() const;
    bool HasSelection() const { return sel_.Caret != sel_.Anchor; }
    TTextPos SelStart() const { return std::min(sel_.Caret, sel_.Anchor); }
    TTextPos SelEnd() const { return std::max(sel_.Caret, sel_.Anchor); }
    // Characters selected, a line break counting as one.
    int64_t SelLength() const;
    // The selected bytes, lines joined by `separator`.
    std::string SelectedBytes(std::string_view separator = "\n") const;

    // Positions are clamped into the text and onto character boundaries.
    void SetCaret(TTextPos pos, bool extendSelection);
    // The character boundary nearest to a display column; past the line's end only with
    // eoScrollPastEol.
    void SetCaretAtColumn(int line, int column, bool extendSelection);
    void SetSelection(TTextPos anchor, TTextPos caret);
    void SelectAll();
    void SelectWordAt(TTextPos pos);
    void SelectLines(int anchorLine, int caretLine);
    void MoveCaret(TCaretMove move, bool extendSelection, int pageLines = 1);
    // Moves the caret up or down to `line`, keeping the column it had before a run of such moves
    // (as LineUp and LineDown do): for a view that steps over lines it does not show.
    void MoveCaretToLine(int line, bool extendSelection);
    // Where a word boundary search from `pos` leads (the starts of words).
    TTextPos WordStartBefore(TTextPos pos) const;
    TTextPos WordStartAfter(TTextPos pos) const;
    bool IsWordChar(uint8_t byte) const;

    // Edit commands; each is one undo step and does nothing in read-only mode. Text on its way in
    // that the document's encoding cannot hold is refused whole with TUnencodableCharacterError,
    // never written as something else.
    void TypeText(std::u32string_view characters);
    // Inserts text (bytes in the document's encoding, any line breaks) in place of the selection.
    void InsertText(std::string_view bytes);
    void NewLine();
    void Tab();
    void ShiftTab();
    void Backspace();
    void DeleteChar();
    void DeleteWordLeft();
    void DeleteWordRight();
    void DeleteLine();
    void DeleteSelection();
    // Replaces ranges that each lie within a line, given in text order and not overlapping, by
    // their bytes (a line break among them is written as the document's own), as one undo step.
    // An empty range is an insertion. The caret and the anchor keep their places in the text
    // around the replacements (before what is inserted where they stand); one inside a replaced
    // range goes to the end of its replacement. Throws std::invalid_argument, changing nothing,
    // for anything else.
    void ReplaceRanges(const std::vector<TTextReplacement>& replacements);
    // Moves (or copies) the selection to `target`, as dragging it there does; false when the
    // target lies inside the selection.
    bool MoveSelection(TTextPos target, bool copy);
    // Rewrites the text's bytes in `encoding` and reads it in that encoding from then on, as one
    // undo step: undo brings back both the bytes and the encoding. A character the encoding has no
    // place for stops it before anything changes, with TUnencodableCharacterError naming its line.
    // Lines of ASCII stay as they are, being the same in every encoding.
    void ConvertEncoding(TTextEncoding encoding);

    // Told of every edit the model makes (commands, undo and redo), right after it is made; a
    // deletion's text is what was removed.
    std::function<void(bool inserted, TTextPos from, const TTextFragment& text)> OnEdit;

    TUndoList& UndoList() { return undo_; }
    int UndoCount() const { return undo_.UndoCount(); }
    int RedoCount() const { return undo_.RedoCount(); }
    void Undo();
    void Redo();

private:
    class TEditStep;
    friend class TEditStep;

    TTextPos Clamp(TTextPos pos) const;
    TTextPos DoInsert(TTextPos at, const TTextFragment& fragment);
    void DoDelete(TTextPos from, TTextPos to);
    // Spaces that fill the caret's virtual columns before text goes there.
    std::string TakeVirtualPadding();
    void SetCaretState(TTextPos caret, TTextPos anchor, int pastEnd, bool keepDesiredColumn = false);
    int IndentColumnOf(int line) const;
    TTextPos PosAtColumn(int line, int column, int& pastEnd) const;
    bool ApplyStep(const TUndoStep& step, bool undo);
    void IndentLines(int first, int last, bool unindent);
    void DeleteBackToColumn(int column);

    void LineChanged(int line) override;
    void LinesInserted(int line, int count) override;
    void LinesDeleted(int line, int count) override;
    void LinesReset() override;
    void EncodingChanged() override;
    void TextAppended(TTextPos oldEnd) override;
    void ExternalChange();

    TTextLines lines_;
    // Before the states and the model itself, so that it hears of every change first.
    mutable TLineAnchors anchors_;
    TLineStates states_;
    TUndoList undo_;
    TEditorOptions options_ = DefaultEditorOptions;
    TSelectionState sel_;
    int desiredColumn_ = 0;
    bool insertMode_ = true;
    bool readOnly_ = false;
    uint64_t textVersion_ = 0;
    TEditStep* step_ = nullptr;  // the step being recorded
    int internalDepth_ = 0;  // edits the model is making itself
};

} // namespace korvel
