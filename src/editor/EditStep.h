// The undo step a command of TEditorModel is recording (internal to the model's sources).
#pragma once

#include "EditorModel.h"

namespace korvel {

// Collects the edits of one command into an undo step; a command run inside another adds to the
// outer one's step.
class TEditorModel::TEditStep {
public:
    TEditStep(TEditorModel& model, TEditKind kind) : model_(model), outer_(model.step_ != nullptr) {
        if (outer_) return;
        step_.Kind = kind;
        step_.Before = model.sel_;
        model.step_ = this;
    }
    ~TEditStep() {
        if (outer_) return;
        model_.step_ = nullptr;
        if (step_.Actions.empty()) return;
        step_.After = model_.sel_;
        try {
            model_.undo_.Record(std::move(step_));
        } catch (...) {
            // Out of memory while recording: the edit stands, only its undo step is lost.
        }
    }
    TEditStep(const TEditStep&) = delete;
    TEditStep& operator=(const TEditStep&) = delete;

    void Add(TEditAction action) { step_.Actions.push_back(std::move(action)); }
    void SetEncodings(TTextEncoding before, TTextEncoding after) { step_.Encodings = {before, after}; }

private:
    TEditorModel& model_;
    bool outer_;
    TUndoStep step_;
};

} // namespace korvel
