#include "UndoList.h"

#include <utility>

namespace korvel {

namespace {

// Where a text ends after `action` is applied (as an insertion or as a deletion), when it ended
// at `end` before.
TTextPos EndAfter(TTextPos end, const TEditAction& action, bool insert) {
    if (insert) {
        const int added = action.Text.LineCount() - 1;
        if (action.From.Line == end.Line) {
            const auto lastAdded = static_cast<int>(action.Text.Lines.back().size());
            end.Byte = added == 0 ? end.Byte + lastAdded : lastAdded + end.Byte - action.From.Byte;
        }
        end.Line += added;
    } else {
        if (action.To.Line == end.Line) end.Byte = action.From.Byte + end.Byte - action.To.Byte;
        end.Line -= action.To.Line - action.From.Line;
    }
    return end;
}

// Appended lines follow a line break of their own when the text's last line is not empty.
bool NeedsBreakBeforeAppend(TTextPos end) { return end.Byte > 0; }

// Turns "text, break, appended lines" into "text, appended lines" or back, for a text ending at `end`.
TEditAction BreakBeforeAppend(TTextPos end, bool insert, TLineBreak lineBreak) {
    TEditAction action;
    action.IsInsert = insert;
    action.From = end;
    action.To = {end.Line + 1, 0};
    action.Text.Lines.emplace_back();
    action.Text.Breaks.push_back(lineBreak);
    return action;
}

} // namespace

void TUndoList::AdjustForAppend(TTextPos end, TLineBreak lineBreak) {
    // A step leads from the text before it to the text after it, and its actions, applied to
    // those texts with the lines appended, reach only the part before the lines. The two texts
    // differ in the appended part only where one of them needs a break before the lines and the
    // other does not: the step then adds or removes that break as its last action.
    const auto adjust = [&](TUndoStep& step, TTextPos before, TTextPos after) {
        const bool breakBefore = NeedsBreakBeforeAppend(before);
        if (breakBefore != NeedsBreakBeforeAppend(after)) {
            step.Actions.push_back(BreakBeforeAppend(after, !breakBefore, lineBreak));
        }
    };
    // The undo list from the top, each step taken back from the text after it.
    TTextPos after = end;
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) {
        TTextPos before = after;
        for (auto action = step->Actions.rbegin(); action != step->Actions.rend(); ++action) {
            before = EndAfter(before, *action, !action->IsInsert);
        }
        adjust(*step, before, after);
        after = before;
    }
    // The redo list from the next step to redo on, each step redone from the text before it.
    TTextPos before = end;
    for (auto step = redo_.rbegin(); step != redo_.rend(); ++step) {
        TTextPos next = before;
        for (const TEditAction& action : step->Actions) next = EndAfter(next, action, action.IsInsert);
        adjust(*step, before, next);
        before = next;
    }
}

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
