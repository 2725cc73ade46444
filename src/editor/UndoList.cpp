#include "UndoList.h"

#include <utility>

namespace korvel {

bool TUndoList::MergeAction(TEditAction& previous, const TEditAction& next) {
    if (previous.IsInsert != next.IsInsert) return false;
    if (previous.IsInsert && next.From == previous.To) {  // typing on
        previous.Text.Append(next.Text);
        previous.To = next.To;
        return true;
    }
    if (!previous.IsInsert && next.To == previous.From) {  // Backspace on
        TTextFragment joined = next.Text;
        joined.Append(previous.Text);
        previous.Text = std::move(joined);
        previous.From = next.From;
        previous.To = previous.Text.EndWhenInsertedAt(previous.From);
        return true;
    }
    if (!previous.IsInsert && next.From == previous.From) {  // Delete on
        previous.Text.Append(next.Text);
        previous.To = previous.Text.EndWhenInsertedAt(previous.From);
        return true;
    }
    return false;
}

void TUndoList::Record(TUndoStep step) {
    redo_.clear();
    const bool mergeable = step.Kind != TEditKind::Other;
    if (grouping_ && !groupBroken_ && mergeable && !undo_.empty()) {
        TUndoStep& top = undo_.back();
        if (top.Kind == step.Kind && top.After == step.Before) {
            for (TEditAction& action : step.Actions) {
                if (top.Actions.empty() || step.Kind == TEditKind::Overwrite || !MergeAction(top.Actions.back(), action)) {
                    top.Actions.push_back(std::move(action));
                }
            }
            top.After = step.After;
            return;
        }
    }
    undo_.push_back(std::move(step));
    groupBroken_ = false;
}

void TUndoList::Clear() {
    undo_.clear();
    redo_.clear();
    groupBroken_ = false;
}

TUndoStep TUndoList::TakeUndo() {
    TUndoStep step = std::move(undo_.back());
    undo_.pop_back();
    groupBroken_ = true;
    return step;
}

TUndoStep TUndoList::TakeRedo() {
    TUndoStep step = std::move(redo_.back());
    redo_.pop_back();
    groupBroken_ = true;
    return step;
}

void TUndoList::PushUndo(TUndoStep step) {
    undo_.push_back(std::move(step));
    groupBroken_ = true;
}

void TUndoList::PushRedo(TUndoStep step) {
    redo_.push_back(std::move(step));
}

} // namespace korvel
