// The undo and redo lists of an editor. A step is one user command: the edits it made, in order,
// and the caret and selection before and after it, so that undo puts both back as they were.
#pragma once

#include "TextCodec.h"
#include "TextPosition.h"

#include <optional>
#include <utility>
#include <vector>

namespace korvel {

// What kind of command made a step; with grouping, runs of the first four kinds merge.
enum class TEditKind { Typing, Overwrite, DeleteBackward, DeleteForward, Other };

struct TEditAction {
    bool IsInsert = true;
    TTextPos From;
    TTextPos To;  // end of the inserted text, or of the deleted text as it stood
    TTextFragment Text;
};

struct TSelectionState {
    TTextPos Caret;
    TTextPos Anchor;
    int CaretPastEnd = 0;  // columns of the caret beyond its line's end
    bool operator==(const TSelectionState&) const = default;
};

struct TUndoStep {
    TEditKind Kind = TEditKind::Other;
    TSelectionState Before;
    TSelectionState After;
    std::vector<TEditAction> Actions;
    // A conversion also reads the text in another encoding: the encodings before and after it.
    std::optional<std::pair<TTextEncoding, TTextEncoding>> Encodings;
};

class TUndoList {
public:
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    void SetGrouping(bool grouping) { grouping_ = grouping; }

    // Adds a new step and empties the redo list. With grouping, a step of a mergeable kind that
    // starts where the previous step of that kind left the caret joins it.
    void Record(TUndoStep step);
    // The next Record starts a step of its own (after undo, redo, or a change made elsewhere).
    void BreakGroup() { groupBroken_ = true; }
    void Clear();

    TUndoStep TakeUndo();
    TUndoStep TakeRedo();
    void PushUndo(TUndoStep step);
    void PushRedo(TUndoStep step);

private:
    static bool MergeAction(TEditAction& previous, const TEditAction& next);

    std::vector<TUndoStep> undo_;
    std::vector<TUndoStep> redo_;
    bool grouping_ = true;
    bool groupBroken_ = false;
};

} // namespace korvel
