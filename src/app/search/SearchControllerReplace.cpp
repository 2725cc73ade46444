// The find bar's replacing and the go-to-line bar (the rest of TSearchController is in
// SearchController.cpp).
#include "SearchController.h"

#include "CodeEditor.h"
#include "DocumentWindow.h"
#include "FindBar.h"
#include "GoToLineBar.h"
#include "Translator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace korvel {

// --- Replacing -----------------------------------------------------------------------------------

namespace {

// Where the user's range of "In selection" is once `replacement` took the place of `range`:
// none when that is no longer known (the replacement broke a line).
std::optional<TTextRange> RangeAfter(TTextRange kept, TTextRange range, std::string_view replacement) {
    if (replacement.find('\n') != std::string_view::npos) return std::nullopt;
    const int shift = static_cast<int>(replacement.size()) - (range.End.Byte - range.Start.Byte);
    const auto moved = [&](TTextPos pos) {
        // What is put in at a place (an empty match) goes after a position that stands there.
        const bool after = pos.Byte > range.End.Byte || (pos.Byte == range.End.Byte && !range.Empty());
        if (pos.Line == range.Start.Line && after) pos.Byte += shift;
        return pos;
    };
    return TTextRange{moved(kept.Start), moved(kept.End)};
}

} // namespace

std::optional<TReplacementTemplate> TSearchController::Replacement(TTextEncoding encoding) {
    try {
        return TReplacementTemplate(findBar_.ReplaceEdit->text().toStdU32String(), findBar_.RegexCheck->isChecked(),
                                    encoding);
    } catch (const TUnencodableTextError& error) {
        const QString characters = QString::fromStdU32String(error.Characters());
        const std::string_view encodingName = EncodingName(error.Encoding());
        const QString name = QString::fromUtf8(encodingName.data(), static_cast<qsizetype>(encodingName.size()));
        ShowNote([this, characters, name] { return Text("FIND_UNENCODABLE").arg(name, characters); }, true);
        return std::nullopt;
    }
}

void TSearchController::Replace(bool findNext) {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    const ILineMatcher* matcher = UpdateMatcher();
    if (editor == nullptr || matcher == nullptr) return;
    ShowNote(nullptr, false);
    const TEditorModel& model = editor->Model();
    const TTextRange selection{model.SelStart(), model.SelEnd()};
    bool replaced = false;
    if (IsMatch(selection)) {
        const std::optional<TReplacementTemplate> replacement = Replacement(editor->Lines().Encoding());
        if (!replacement) return;
        const std::string bytes = replacement->Expand(editor->Lines()[selection.Start.Line],
                                                      {selection.Start.Byte, selection.End.Byte}, *matcher);
        const bool ownMatch = ownSelection_ && selection == *ownSelection_;
        editor->ReplaceRanges({{selection, bytes}});
        // The caret after the replacement, also where it took the place of an empty match, so
        // that the next search starts past it.
        const TTextPos end =
            TTextFragment::FromText(bytes, editor->Lines().NewLineBreak()).EndWhenInsertedAt(selection.Start);
        if (ownMatch && userRange_) userRange_ = RangeAfter(*userRange_, selection, bytes);
        editor->SetCaretPos(end);
        ownSelection_ = TTextRange{end, end};
        origin_ = end;
        replaced = true;
    }
    if (findNext || !replaced) FindNext();
}

std::optional<TTextRange> TSearchController::SelectionRange(TCodeEditor& editor) {
    const TEditorModel& model = editor.Model();
    const TTextRange selection{model.SelStart(), model.SelEnd()};
    if (userRange_ && ownSelection_ && selection == *ownSelection_) {
        // A match found stands in place of the user's selection: that is selected again, and
        // stays selected around what replaces the matches in it.
        const TTextRange range = *userRange_;
        editor.SetSelection(range.Start, range.End);
        ownSelection_.reset();
        userRange_.reset();
        return TTextRange{model.SelStart(), model.SelEnd()};
    }
    if (!selection.Empty()) return selection;
    ShowNote([this] { return Text("FIND_NO_SELECTION"); }, true);
    return std::nullopt;
}

void TSearchController::ReplaceAll() {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    const ILineMatcher* matcher = UpdateMatcher();
    if (editor == nullptr || matcher == nullptr) return;
    ShowNote(nullptr, false);
    const std::optional<TReplacementTemplate> replacement = Replacement(editor->Lines().Encoding());
    if (!replacement) return;
    TTextRange range{{0, 0}, editor->Lines().EndPos()};
    if (findBar_.InSelectionCheck->isChecked()) {
        const std::optional<TTextRange> selection = SelectionRange(*editor);
        if (!selection) return;
        range = *selection;
    }
    const std::vector<TTextReplacement> planned = PlanReplacements(editor->Lines(), *matcher, range, *replacement);
    if (!planned.empty()) editor->ReplaceRanges(planned);
    const auto replaced = static_cast<qlonglong>(planned.size());
    ShowNote([this, replaced] { return Text("FIND_REPLACED").arg(replaced); }, false);
}

// --- Going to a line -----------------------------------------------------------------------------

void TSearchController::ShowGoToLine() {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    goToNoteText_ = nullptr;
    goToLineBar_.SetNote(QString());
    ShowGoToLineRange();
    goToLineBar_.GoToLineEdit->setText(QString::number(editor->CaretY()));
    goToLineBar_.show();
    goToLineBar_.GoToLineEdit->setFocus();
    goToLineBar_.GoToLineEdit->selectAll();
}

void TSearchController::ShowGoToLineRange() {
    TCodeEditor* const editor = editor_.data();
    const int lines = editor != nullptr ? editor->Lines().Count() : 1;
    goToLineBar_.GoToLineLabel->setText(Text("GOTO_LABEL").arg(lines));
}

void TSearchController::GoToLine() {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    const QString typed = goToLineBar_.GoToLineEdit->text().trimmed();
    bool isNumber = false;
    const int line = typed.toInt(&isNumber);
    const int lines = editor->Lines().Count();
    if (!isNumber || line < 1 || line > lines) {
        goToNoteText_ = [this, typed, lines] { return Text("GOTO_BAD").arg(typed).arg(lines); };
        goToLineBar_.SetNote(goToNoteText_());
        goToLineBar_.GoToLineEdit->setFocus();
        goToLineBar_.GoToLineEdit->selectAll();
        return;
    }
    const TTextPos target{line - 1, 0};
    Reveal({{target, target}, false});
    CloseGoToLine();
}

void TSearchController::CloseGoToLine() {
    TCodeEditor* const editor = editor_.data();
    goToNoteText_ = nullptr;
    goToLineBar_.SetNote(QString());
    goToLineBar_.hide();
    if (editor != nullptr) editor->setFocus();
}

} // namespace korvel
