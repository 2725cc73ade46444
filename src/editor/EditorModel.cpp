/*
 * Implements TEditorModel's caret, selection, edit recording and undo, and its listening to its
 * own TTextLines. Edits the model makes go through DoInsert, DoDelete or ApplyStep, and each of
 * them raises internalDepth_ while the lines change. The change callbacks then bump textVersion_
 * on every change, but they clamp the caret and break the undo group only for changes made from
 * outside.
 */
#include "EditorModel.h"

#include "EditStep.h"
#include "LineLayout.h"

#include <algorithm>

namespace korvel {

namespace {

// Counts edits the model makes itself, which need no clamping of the caret.
class TInternalChange {
public:
    // The depth is raised and lowered by scope, so it comes back down even when the edit throws.
    explicit TInternalChange(int& depth) : depth_(depth) { ++depth_; }
    ~TInternalChange() { --depth_; }
    TInternalChange(const TInternalChange&) = delete;
    TInternalChange& operator=(const TInternalChange&) = delete;

private:
    int& depth_;
};

} // namespace

// The anchors and the states are built on lines_, which is declared before them.
TEditorModel::TEditorModel() : anchors_(lines_), states_(lines_) {
    lines_.AddListener(this);
    undo_.SetGrouping(options_.Contains(eoGroupUndo));
}

TEditorModel::~TEditorModel() {
    lines_.RemoveListener(this);
}

void TEditorModel::SetOptions(TEditorOptions options) {
    options_ = options;
    undo_.SetGrouping(options_.Contains(eoGroupUndo));
    // Turning off eoScrollPastEol drops the caret's virtual columns, and SetCaretState also resets
    // the desired column.
    if (!options_.Contains(eoScrollPastEol) && sel_.CaretPastEnd != 0) {
        SetCaretState(sel_.Caret, sel_.Anchor, 0);
    }
}

// --- Positions -----------------------------------------------------------------------------------

TTextPos TEditorModel::Clamp(TTextPos pos) const {
    pos.Line = std::clamp(pos.Line, 0, lines_.Count() - 1);
    const std::string_view line = lines_[pos.Line];
    pos.Byte = std::clamp(pos.Byte, 0, static_cast<int>(line.size()));
    if (pos.Byte > 0 && pos.Byte < static_cast<int>(line.size())) {
        // Onto the start of the character that holds the byte.
        const int previous = PreviousCharBoundary(line, pos.Byte, lines_.Encoding());
        // In a UTF-8 line "aé", byte 2 lies inside é: the previous boundary is 1, the next
        // boundary from 1 is 3, not 2, so the position moves to byte 1.
        if (NextCharBoundary(line, previous, lines_.Encoding()) != pos.Byte) pos.Byte = previous;
    }
    return pos;
}

int TEditorModel::CaretColumn() const {
    return anchors_.ColumnOfByte(sel_.Caret.Line, sel_.Caret.Byte) + sel_.CaretPastEnd;
}

TTextPos TEditorModel::PosAtColumn(int line, int column, int& pastEnd) const {
    // Virtual columns stop somewhere, so a far click cannot ask for megabytes of padding.
    constexpr int MaxVirtualColumn = 1024;
    const TLineLayout layout = anchors_.AroundColumns(line, column, column + 1);
    pastEnd = 0;
    if (layout.ReachesLineEnd() && column > layout.Width()) {
        if (options_.Contains(eoScrollPastEol)) pastEnd = std::max(0, std::min(column, MaxVirtualColumn) - layout.Width());
        return {line, layout.ByteLength()};
    }
    return {line, layout.CharByte(layout.CharAtColumn(column))};
}

void TEditorModel::SetCaretState(TTextPos caret, TTextPos anchor, int pastEnd, bool keepDesiredColumn) {
    sel_.Caret = caret;
    sel_.Anchor = anchor;
    // desiredColumn_ is the column that vertical moves aim for, and it is updated unless the
    // caller keeps it.
    sel_.CaretPastEnd = options_.Contains(eoScrollPastEol) ? pastEnd : 0;
    if (!keepDesiredColumn) desiredColumn_ = CaretColumn();
}

void TEditorModel::SetCaret(TTextPos pos, bool extendSelection) {
    pos = Clamp(pos);
    SetCaretState(pos, extendSelection ? sel_.Anchor : pos, 0);
}

void TEditorModel::SetCaretAtColumn(int line, int column, bool extendSelection) {
    line = std::clamp(line, 0, lines_.Count() - 1);
    int pastEnd = 0;
    const TTextPos pos = PosAtColumn(line, column, pastEnd);
    SetCaretState(pos, extendSelection ? sel_.Anchor : pos, pastEnd);
}

void TEditorModel::SetSelection(TTextPos anchor, TTextPos caret) {
    SetCaretState(Clamp(caret), Clamp(anchor), 0);
}

void TEditorModel::SelectAll() {
    SetCaretState(lines_.EndPos(), {0, 0}, 0);
}

void TEditorModel::SelectLines(int anchorLine, int caretLine) {
    anchorLine = std::clamp(anchorLine, 0, lines_.Count() - 1);
    caretLine = std::clamp(caretLine, 0, lines_.Count() - 1);
    // A whole line ends at the start of the next line, so its line break is selected too. The last
    // line ends at its byte length.
    const auto lineEndOrNext = [&](int line) {
        return line + 1 < lines_.Count() ? TTextPos{line + 1, 0} : TTextPos{line, static_cast<int>(lines_[line].size())};
    };
    if (caretLine >= anchorLine) {
        SetCaretState(lineEndOrNext(caretLine), {anchorLine, 0}, 0);
    } else {
        SetCaretState({caretLine, 0}, lineEndOrNext(anchorLine), 0);
    }
}

int64_t TEditorModel::SelLength() const {
    if (!HasSelection()) return 0;
    const TTextPos start = SelStart();
    const TTextPos end = SelEnd();
    // Within a line only the selection is counted: the line may be megabytes long.
    if (start.Line == end.Line) {
        const std::string_view line = lines_[start.Line];
        return CountText(line.substr(static_cast<size_t>(start.Byte), static_cast<size_t>(end.Byte - start.Byte)),
                         lines_.Encoding()).Chars;
    }
    // From the per-block counts, so that a long selection is not walked at every keystroke.
    return lines_.CharOffsetOf(end) - lines_.CharOffsetOf(start);
}

std::string TEditorModel::SelectedBytes(std::string_view separator) const {
    if (!HasSelection()) return {};
    return lines_.Copy(SelStart(), SelEnd()).Join(separator);
}

// --- Recording edits -----------------------------------------------------------------------------

TTextPos TEditorModel::DoInsert(TTextPos at, const TTextFragment& fragment) {
    // An empty insertion changes nothing, tells no one and records nothing.
    if (fragment.IsEmpty()) return at;
    TTextPos end;
    {
        TInternalChange internal(internalDepth_);
        end = lines_.Insert(at, fragment);
    }
    // The guard's scope ends first, so the listener calls made during the insert count as
    // internal, while OnEdit runs after it.
    if (OnEdit) OnEdit(true, at, fragment);
    if (step_ != nullptr) step_->Add({true, at, end, fragment});
    return end;
}

void TEditorModel::DoDelete(TTextPos from, TTextPos to) {
    if (from == to) return;
    TTextFragment removed;
    {
        TInternalChange internal(internalDepth_);
        // The removed text is kept so that the step can insert it again on undo.
        removed = lines_.Delete(from, to);
    }
    if (OnEdit) OnEdit(false, from, removed);
    if (step_ != nullptr) step_->Add({false, from, to, std::move(removed)});
}

std::string TEditorModel::TakeVirtualPadding() {
    // With 3 virtual columns this yields three spaces. It resets the count, so the padding is
    // taken only once.
    std::string padding(static_cast<size_t>(sel_.CaretPastEnd), ' ');
    sel_.CaretPastEnd = 0;
    return padding;
}

// --- Undo and redo -------------------------------------------------------------------------------

bool TEditorModel::ApplyStep(const TUndoStep& step, bool undo) {
    // A byte equal to the line's size is allowed: that is the line's end.
    const auto inside = [&](TTextPos pos) {
        return pos.Line >= 0 && pos.Line < lines_.Count() && pos.Byte >= 0 &&
               pos.Byte <= static_cast<int>(lines_[pos.Line].size());
    };
    // One guard covers the whole replay, so the listener calls neither clamp the caret nor break
    // the undo group partway through it.
    TInternalChange internal(internalDepth_);
    const auto apply = [&](const TEditAction& action, bool insert) {
        // Invalid positions make the replay stop before that action; a deletion also needs To not
        // before From.
        if (!inside(action.From) || (!insert && (!inside(action.To) || action.To < action.From))) return false;
        if (insert) {
            lines_.Insert(action.From, action.Text);
        } else {
            lines_.Delete(action.From, action.To);
        }
        if (OnEdit) OnEdit(insert, action.From, action.Text);
        return true;
    };
    if (undo) {
        // Undo runs the actions backwards and inverts each one: a recorded insert is deleted from
        // From to To, and a recorded delete is inserted again.
        for (auto it = step.Actions.rbegin(); it != step.Actions.rend(); ++it) {
            if (!apply(*it, !it->IsInsert)) return false;
        }
    } else {
        for (const TEditAction& action : step.Actions) {
            if (!apply(action, action.IsInsert)) return false;
        }
    }
    // The encoding is set after the bytes: the first one when undoing, the second one when
    // redoing.
    if (step.Encodings) lines_.SetEncoding(undo ? step.Encodings->first : step.Encodings->second);
    return true;
}

void TEditorModel::Undo() {
    if (readOnly_ || undo_.UndoCount() == 0) return;
    TUndoStep step = undo_.TakeUndo();
    if (!ApplyStep(step, true)) {
        // The text was changed behind the lists' back; their positions no longer hold.
        undo_.Clear();
        // This clamps the caret into whatever text is left and collapses the selection.
        SetCaret(sel_.Caret, false);
        return;
    }
    // The caret and the selection return to where they stood before the step, clamped in case the
    // text differs.
    SetCaretState(Clamp(step.Before.Caret), Clamp(step.Before.Anchor), step.Before.CaretPastEnd);
    undo_.PushRedo(std::move(step));
}

void TEditorModel::Redo() {
    if (readOnly_ || undo_.RedoCount() == 0) return;
    TUndoStep step = undo_.TakeRedo();
    if (!ApplyStep(step, false)) {
        undo_.Clear();
        SetCaret(sel_.Caret, false);
        return;
    }
    // Redo restores the state after the step, and the step goes back onto the undo list.
    SetCaretState(Clamp(step.After.Caret), Clamp(step.After.Anchor), step.After.CaretPastEnd);
    undo_.PushUndo(std::move(step));
}

// --- Changes of the lines ------------------------------------------------------------------------

void TEditorModel::ExternalChange() {
    // The version grows for internal changes too, before the early return.
    ++textVersion_;
    if (internalDepth_ > 0) return;
    // Someone changed the lines directly (appending a template, for one): the caret stays where it
    // is if it still can, and typing afterwards starts a new undo step.
    undo_.BreakGroup();
    // Passing true keeps the desired column, so a run of vertical moves is not disturbed.
    SetCaretState(Clamp(sel_.Caret), Clamp(sel_.Anchor), sel_.CaretPastEnd, true);
}

void TEditorModel::LineChanged(int) { ExternalChange(); }
void TEditorModel::LinesInserted(int, int) { ExternalChange(); }
void TEditorModel::LinesDeleted(int, int) { ExternalChange(); }

void TEditorModel::EncodingChanged() {
    // Encoding changes the model makes itself (undo, redo) are left alone here.
    if (internalDepth_ > 0) return;
    // The caret stays on its byte, or moves to the start of the character that now holds it.
    SetCaretState(Clamp(sel_.Caret), Clamp(sel_.Anchor), sel_.CaretPastEnd, true);
}

// The undo list's recorded positions are adjusted for text appended at the old end.
void TEditorModel::TextAppended(TTextPos oldEnd) { undo_.AdjustForAppend(oldEnd, lines_.NewLineBreak()); }

// A reset always clears undo and puts the caret at the start, whatever the internal depth.
void TEditorModel::LinesReset() {
    ++textVersion_;
    undo_.Clear();
    SetCaretState({0, 0}, {0, 0}, 0);
}

} // namespace korvel
