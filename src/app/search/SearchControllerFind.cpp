// The find bar's searches (the rest of TSearchController is in SearchController.cpp): the one that
// follows the typing, and the next or previous match that F3 and Shift+F3 ask for, both run in
// slices, with a note while F3 waits for a search of a long text.
#include "SearchController.h"

#include "CodeEditor.h"
#include "DocumentWindow.h"
#include "FindBar.h"
#include "SearchSlices.h"
#include "Translator.h"

#include <QCheckBox>
#include <QStatusBar>
#include <QTimer>

namespace korvel {

// --- Finding -------------------------------------------------------------------------------------

void TSearchController::StartTypingSearch() { StartRun(TRunKind::Typing, origin_, TSearchDirection::Forward, false); }

void TSearchController::StartRun(TRunKind kind, TTextPos from, TSearchDirection direction, bool skipEmptyAtFrom) {
    TCodeEditor* const editor = editor_.data();
    DropRun();
    const ILineMatcher* matcher = UpdateMatcher();
    if (editor == nullptr || matcher == nullptr) return;
    run_ = std::make_unique<TSearchRun>(editor->Lines(), *matcher, from, direction, skipEmptyAtFrom);
    runVersion_ = editor->Model().TextVersion();
    runKind_ = kind;
    runDirection_ = direction;
    ContinueRun(true);  // a match close by shows at once
}

void TSearchController::ContinueRun(bool singleStep) {
    if (!run_ || editor_.isNull()) return;
    RunSlice(*run_, singleStep);
    if (!run_->Finished()) {
        if (runKind_ == TRunKind::Find && searchingNote_ == TSearchingNote::None) ShowSearchingNote();
        runTimer_->start();
        return;
    }
    const std::optional<TSearchHit> hit = run_->Hit();
    const TRunKind kind = runKind_;
    DropRun();
    if (kind == TRunKind::Typing) {
        EndTypingSearch(hit);
    } else {
        EndFind(hit);
    }
}

void TSearchController::EndTypingSearch(const std::optional<TSearchHit>& hit) {
    TCodeEditor* const editor = editor_.data();
    findBar_.SetFindFieldBad(!hit);
    if (!KeepsSelection()) {
        if (hit) {
            Reveal(*hit);
        } else if (editor->Model().HasSelection()) {
            editor->SetCaretPos(editor->Model().SelStart());  // no match of the text stays selected
        }
    }
    ShowCount();
}

void TSearchController::EndFind(const std::optional<TSearchHit>& hit) {
    findBar_.SetFindFieldBad(!hit);
    if (!hit) {
        if (findBar_.isHidden()) window_.Dialogs().Beep();
        ShowCount();
        return;
    }
    Reveal(*hit);
    origin_ = hit->Range.Start;
    if (hit->Wrapped) {
        const char* key = runDirection_ == TSearchDirection::Forward ? "FIND_WRAPPED_TOP" : "FIND_WRAPPED_BOTTOM";
        ShowNote([this, key] { return Text(key); }, false);
    }
    ShowCount();
}

void TSearchController::DropRun() {
    run_.reset();
    runTimer_->stop();
    HideSearchingNote();
}

void TSearchController::ShowSearchingNote() {
    if (findBar_.isHidden()) {
        window_.StatusArea().showMessage(Text("FIND_SEARCHING"));
        searchingNote_ = TSearchingNote::InStatusBar;
    } else {
        ShowNote([this] { return Text("FIND_SEARCHING"); }, false);
        searchingNote_ = TSearchingNote::InBar;
    }
}

void TSearchController::HideSearchingNote() {
    if (searchingNote_ == TSearchingNote::InStatusBar) {
        // Unless something else was shown there meanwhile.
        if (window_.StatusArea().currentMessage() == Text("FIND_SEARCHING")) window_.StatusArea().clearMessage();
    } else if (searchingNote_ == TSearchingNote::InBar) {
        ShowNote(nullptr, false);
    }
    searchingNote_ = TSearchingNote::None;
}

void TSearchController::Reveal(const TSearchHit& hit) {
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    // A match found off the screen is brought to its middle, with the lines around it, before
    // the selection would scroll it only just into view.
    editor->RevealLine(hit.Range.Start.Line, TCodeEditor::TRevealAt::Middle);
    SelectOwn(*editor, hit.Range.Start, hit.Range.End);
}

void TSearchController::SelectOwn(TCodeEditor& editor, TTextPos anchor, TTextPos caret) {
    const TEditorModel& model = editor.Model();
    const TTextRange selection{model.SelStart(), model.SelEnd()};
    if (!selection.Empty() && !(ownSelection_ && selection == *ownSelection_)) userRange_ = selection;
    editor.SetSelection(anchor, caret);
    ownSelection_ = TTextRange{model.SelStart(), model.SelEnd()};
}

void TSearchController::FindNext() { FindFrom(TSearchDirection::Forward); }

void TSearchController::FindPrevious() { FindFrom(TSearchDirection::Backward); }

void TSearchController::FindFrom(TSearchDirection direction) {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    const ILineMatcher* matcher = UpdateMatcher();
    if (matcher == nullptr) {
        if (findBar_.isHidden()) ShowFind(false);
        return;
    }
    ShowNote(nullptr, false);
    const TEditorModel& model = editor->Model();
    const bool forward = direction == TSearchDirection::Forward;
    // From a caret, an empty match right there is where the search stands: the next one is further.
    StartRun(TRunKind::Find, forward ? model.SelEnd() : model.SelStart(), direction, forward && !model.HasSelection());
}

} // namespace korvel
