#include "SearchController.h"

#include "CharacterCase.h"
#include "CodeEditor.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "FindBar.h"
#include "GoToLineBar.h"
#include "DocumentWindow.h"
#include "RegexMatcher.h"
#include "Translator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace korvel {

namespace {

// The longest a slice of searching or counting keeps the user interface waiting.
constexpr int SliceMilliseconds = 8;
constexpr int LinesPerStep = 2048;
// After an edit, the count waits for a pause in the typing.
constexpr int RecountDelayMilliseconds = 150;
// A longer selection is not taken as the text to find.
constexpr int LongestSelectionToFind = 200;

template <typename TWork>
void RunSlice(TWork& work) {
    QElapsedTimer clock;
    clock.start();
    while (!work.Advance(LinesPerStep) && clock.elapsed() < SliceMilliseconds) {}
}

QTimer* SliceTimer(QObject* parent, int interval) {
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

} // namespace

struct TSearchController::TQuery {
    QString Text;
    TSearchOptions Options;
    bool Regex = false;
    TTextEncoding Encoding = TTextEncoding::Utf8;
    const TCodeEditor* Editor = nullptr;

    bool operator==(const TQuery& other) const {
        return Text == other.Text && Options.MatchCase == other.Options.MatchCase &&
               Options.WholeWords == other.Options.WholeWords && Regex == other.Regex &&
               Encoding == other.Encoding && Editor == other.Editor;
    }
};

TSearchController::TSearchController(IDocumentWindow& window, TFindBar& findBar, TGoToLineBar& goToLineBar)
    : QObject(&window.Window()), window_(window), findBar_(findBar), goToLineBar_(goToLineBar) {
    runTimer_ = SliceTimer(this, 0);
    countTimer_ = SliceTimer(this, 0);
    recountTimer_ = SliceTimer(this, RecountDelayMilliseconds);
    IPlatformDialogs& dialogs = window_.Dialogs();
    const auto guarded = [&dialogs, this](auto handler) { return Guarded(dialogs, &window_.Window(), handler); };

    connect(runTimer_, &QTimer::timeout, this, guarded([this] { ContinueTypingSearch(); }));
    connect(countTimer_, &QTimer::timeout, this, guarded([this] { ContinueCount(); }));
    connect(recountTimer_, &QTimer::timeout, this, guarded([this] {
                StartCount();
                ShowCount();
            }));

    connect(findBar_.FindEdit, &QLineEdit::textChanged, this, guarded([this] { QueryChanged(); }));
    for (QCheckBox* option : {findBar_.MatchCaseCheck, findBar_.WholeWordsCheck, findBar_.RegexCheck}) {
        connect(option, &QCheckBox::toggled, this, guarded([this] { QueryChanged(); }));
    }
    connect(&findBar_, &TFindBar::FindNextRequested, this, guarded([this] { FindNext(); }));
    connect(&findBar_, &TFindBar::FindPreviousRequested, this, guarded([this] { FindPrevious(); }));
    connect(&findBar_, &TFindBar::ReplaceAndFindRequested, this, guarded([this] { Replace(true); }));
    connect(&findBar_, &TFindBar::CloseRequested, this, guarded([this] { CloseFind(); }));
    connect(findBar_.ReplaceBtn, &QPushButton::clicked, this, guarded([this] { Replace(false); }));
    connect(findBar_.ReplaceFindBtn, &QPushButton::clicked, this, guarded([this] { Replace(true); }));
    connect(findBar_.ReplaceAllBtn, &QPushButton::clicked, this, guarded([this] { ReplaceAll(); }));
    connect(&goToLineBar_, &TGoToLineBar::GoRequested, this, guarded([this] { GoToLine(); }));
    connect(&goToLineBar_, &TGoToLineBar::CloseRequested, this, guarded([this] { CloseGoToLine(); }));

    window_.OnActivePageChanged(*this, [this] { FollowActivePage(); });
    window_.OnLanguageChanged(*this, [this] { LanguageChanged(); });
    findBar_.hide();
    goToLineBar_.hide();
    LanguageChanged();
}

TSearchController::~TSearchController() { Bind(nullptr); }

QString TSearchController::Text(const char* key) const { return window_.Texts().LookupString(key); }

// --- The document worked on ----------------------------------------------------------------------

void TSearchController::FollowActivePage() {
    TEditorPage* page = window_.ActivePage();
    TCodeEditor* editor = page != nullptr ? page->Editor : nullptr;
    if (editor == nullptr) {
        findBar_.hide();
        goToLineBar_.hide();
    }
    if (editor != editor_) Bind(editor);
}

void TSearchController::Bind(TCodeEditor* editor) {
    if (TCodeEditor* const previous = editor_.data()) {
        previous->SetMarkSource(nullptr);
        disconnect(previous, nullptr, this, nullptr);
    }
    run_.reset();
    count_.reset();
    matcher_.reset();
    query_.reset();
    for (QTimer* timer : {runTimer_, countTimer_, recountTimer_}) timer->stop();
    editor_ = editor;
    if (editor == nullptr) return;
    origin_ = editor->Model().SelStart();
    connect(editor, &TCodeEditor::StatusChanged, this, Guarded(window_.Dialogs(), &window_.Window(), [this] { EditorChanged(); }));
    if (!findBar_.isHidden()) {
        findBar_.SetNote(QString(), false);
        noteText_ = nullptr;
        Matcher();
        UpdateMarks();
        StartCount();
        ShowCount();
    }
    if (!goToLineBar_.isHidden()) ShowGoToLineRange();
}

void TSearchController::EditorChanged() {
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    if (!goToLineBar_.isHidden()) ShowGoToLineRange();
    if (findBar_.isHidden()) return;
    if (editor->Model().TextVersion() != countedVersion_ && (count_ || run_ || recountTimer_->isActive())) {
        // The matches found so far belong to the text as it was.
        run_.reset();
        count_.reset();
        runTimer_->stop();
        countTimer_->stop();
        recountTimer_->start();
        return;
    }
    ShowCount();
}

void TSearchController::LanguageChanged() {
    if (noteText_) findBar_.SetNote(noteText_(), noteIsError_);
    if (goToNoteText_) goToLineBar_.SetNote(goToNoteText_());
    ShowCount();
    ShowGoToLineRange();
}

// --- What is looked for --------------------------------------------------------------------------

const ILineMatcher* TSearchController::Matcher() {
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return nullptr;
    TQuery now;
    now.Text = findBar_.FindEdit->text();
    now.Options = {findBar_.MatchCaseCheck->isChecked(), findBar_.WholeWordsCheck->isChecked()};
    now.Regex = findBar_.RegexCheck->isChecked();
    now.Encoding = editor->Lines().Encoding();
    now.Editor = editor;
    if (query_ && *query_ == now) return matcher_.get();

    query_ = std::make_unique<TQuery>(now);
    matcher_.reset();
    run_.reset();
    count_.reset();
    findBar_.SetFindFieldBad(false);
    if (now.Text.isEmpty()) return nullptr;
    // Word characters as the editor's own word moves see them, so that both agree on words.
    const TEditorModel* model = &editor->Model();
    TWordTest isWordChar = [model](char32_t c) {
        return c < 0x80 ? model->IsWordChar(static_cast<uint8_t>(c)) : IsWordLetter(c);
    };
    try {
        if (now.Regex) {
            matcher_ = std::make_unique<TRegexMatcher>(now.Text, now.Encoding, now.Options, std::move(isWordChar));
        } else {
            matcher_ = std::make_unique<TLiteralMatcher>(now.Text.toStdU32String(), now.Encoding, now.Options,
                                                         std::move(isWordChar));
        }
    } catch (const TRegexError& error) {
        findBar_.SetFindFieldBad(true);
        const QString message = error.Message();
        const int offset = error.Offset();
        ShowNote([this, message, offset] { return Text("FIND_BAD_REGEX").arg(message).arg(offset); }, true);
    }
    return matcher_.get();
}

void TSearchController::QueryChanged() {
    ShowNote(nullptr, false);
    Matcher();
    UpdateMarks();
    StartCount();
    ShowCount();
    StartTypingSearch();
}

bool TSearchController::IsMatch(const TTextRange& range) {
    TCodeEditor* const editor = editor_.data();
    const ILineMatcher* matcher = Matcher();
    if (editor == nullptr || matcher == nullptr || range.Empty() || range.Start.Line != range.End.Line) return false;
    std::vector<TLineMatch> matches;
    matcher->FindInLine(editor->Lines()[range.Start.Line], matches);
    const TLineMatch wanted{range.Start.Byte, range.End.Byte};
    return std::find(matches.begin(), matches.end(), wanted) != matches.end();
}

// --- Finding -------------------------------------------------------------------------------------

void TSearchController::StartTypingSearch() {
    TCodeEditor* const editor = editor_.data();
    run_.reset();
    runTimer_->stop();
    const ILineMatcher* matcher = Matcher();
    if (editor == nullptr || matcher == nullptr) return;
    run_ = std::make_unique<TSearchRun>(editor->Lines(), *matcher, origin_, TSearchDirection::Forward);
    ContinueTypingSearch();  // a match close by shows at once
}

void TSearchController::ContinueTypingSearch() {
    TCodeEditor* const editor = editor_.data();
    if (!run_ || editor == nullptr) return;
    RunSlice(*run_);
    if (!run_->Finished()) {
        runTimer_->start();
        return;
    }
    const std::optional<TSearchHit> hit = run_->Hit();
    run_.reset();
    findBar_.SetFindFieldBad(!hit);
    if (hit) {
        Reveal(*hit);
    } else if (editor->Model().HasSelection()) {
        editor->SetCaretPos(editor->Model().SelStart());  // no match of the text stays selected
    }
    ShowCount();
}

void TSearchController::Reveal(const TSearchHit& hit) {
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    // A match found off the screen is brought to its middle, with the lines around it, before
    // the selection would scroll it only just into view.
    editor->RevealLine(hit.Range.Start.Line, TCodeEditor::TRevealAt::Middle);
    editor->SetSelection(hit.Range.Start, hit.Range.End);
}

void TSearchController::FindNext() { FindFrom(TSearchDirection::Forward); }

void TSearchController::FindPrevious() { FindFrom(TSearchDirection::Backward); }

void TSearchController::FindFrom(TSearchDirection direction) {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    const ILineMatcher* matcher = Matcher();
    if (matcher == nullptr) {
        if (findBar_.isHidden()) ShowFind(false);
        return;
    }
    run_.reset();
    runTimer_->stop();
    ShowNote(nullptr, false);
    const TEditorModel& model = editor->Model();
    const TTextPos from = direction == TSearchDirection::Forward ? model.SelEnd() : model.SelStart();
    const std::optional<TSearchHit> hit = FindMatch(editor->Lines(), *matcher, from, direction);
    findBar_.SetFindFieldBad(!hit);
    if (!hit) {
        if (findBar_.isHidden()) window_.Dialogs().Beep();
        ShowCount();
        return;
    }
    Reveal(*hit);
    origin_ = hit->Range.Start;
    if (hit->Wrapped) {
        const char* key = direction == TSearchDirection::Forward ? "FIND_WRAPPED_TOP" : "FIND_WRAPPED_BOTTOM";
        ShowNote([this, key] { return Text(key); }, false);
    }
    ShowCount();
}

// --- Counting and marking ------------------------------------------------------------------------

void TSearchController::StartCount() {
    TCodeEditor* const editor = editor_.data();
    count_.reset();
    countTimer_->stop();
    recountTimer_->stop();
    if (findBar_.isHidden() || editor == nullptr) return;
    const ILineMatcher* matcher = Matcher();
    if (matcher == nullptr) return;
    count_ = std::make_unique<TMatchCount>(editor->Lines(), *matcher);
    countedVersion_ = editor->Model().TextVersion();
    ContinueCount();
}

void TSearchController::ContinueCount() {
    TCodeEditor* const editor = editor_.data();
    if (!count_ || editor == nullptr) return;
    RunSlice(*count_);
    if (!count_->Finished()) countTimer_->start();
    ShowCount();
}

void TSearchController::ShowCount() {
    TCodeEditor* const editor = editor_.data();
    if (findBar_.isHidden()) return;
    // First the matcher, which a change of the document's encoding makes again (and the count with it).
    if (editor == nullptr || Matcher() == nullptr || !count_) {
        findBar_.SetCount(QString());
        return;
    }
    if (!count_->Finished()) {
        findBar_.SetCount(Text("FIND_COUNTING").arg(count_->Total()));
        return;
    }
    if (count_->Total() == 0) {
        findBar_.SetCount(Text("FIND_NOT_FOUND"));
        return;
    }
    const TEditorModel& model = editor->Model();
    const TTextRange selection{model.SelStart(), model.SelEnd()};
    if (IsMatch(selection)) {
        findBar_.SetCount(Text("FIND_MATCH_OF").arg(count_->CountBefore(selection.Start) + 1).arg(count_->Total()));
    } else {
        findBar_.SetCount(Text("FIND_MATCHES").arg(count_->Total()));
    }
}

void TSearchController::UpdateMarks() {
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    if (findBar_.isHidden() || Matcher() == nullptr) {
        editor->SetMarkSource(nullptr);
        return;
    }
    editor->SetMarkSource([this](int first, int last, std::vector<TTextRange>& marks) {
        // A matcher made for another encoding (the document was converted) marks nothing.
        const TCodeEditor* const marked = editor_.data();
        if (!matcher_ || marked == nullptr || !query_ || query_->Encoding != marked->Lines().Encoding()) return;
        const std::vector<TTextRange> found =
            MatchesWithin(marked->Lines(), *matcher_, {{first, 0}, {last, INT_MAX}});
        marks.insert(marks.end(), found.begin(), found.end());
    });
}

void TSearchController::ShowNote(std::function<QString()> text, bool error) {
    noteText_ = std::move(text);
    noteIsError_ = error;
    findBar_.SetNote(noteText_ ? noteText_() : QString(), error);
}

// --- The find bar --------------------------------------------------------------------------------

void TSearchController::ShowFind(bool withReplace) {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    if (editor == nullptr) return;
    const TEditorModel& model = editor->Model();
    origin_ = model.SelStart();
    findBar_.SetReplaceShown(withReplace);
    findBar_.show();
    const bool oneLine = model.SelStart().Line == model.SelEnd().Line;
    if (withReplace) findBar_.InSelectionCheck->setChecked(model.HasSelection() && !oneLine);
    const QString selected = model.HasSelection() && oneLine ? editor->SelText() : QString();
    if (!selected.isEmpty() && selected.size() <= LongestSelectionToFind && selected != findBar_.FindEdit->text()) {
        findBar_.FindEdit->setText(selected);  // the search that follows finds the selection itself
    } else {
        ShowNote(nullptr, false);
        Matcher();
        UpdateMarks();
        if (!count_ || countedVersion_ != model.TextVersion()) StartCount();
        ShowCount();
    }
    findBar_.FindEdit->setFocus();
    findBar_.FindEdit->selectAll();
}

void TSearchController::CloseFind() {
    TCodeEditor* const editor = editor_.data();
    run_.reset();
    count_.reset();
    for (QTimer* timer : {runTimer_, countTimer_, recountTimer_}) timer->stop();
    findBar_.hide();
    if (editor != nullptr) {
        editor->SetMarkSource(nullptr);
        editor->setFocus();
    }
}

// --- Replacing -----------------------------------------------------------------------------------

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
    const ILineMatcher* matcher = Matcher();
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
        editor->ReplaceRanges({{selection, bytes}});
        const TTextPos end{selection.Start.Line, selection.Start.Byte + static_cast<int>(bytes.size())};
        editor->SetCaretPos(end);
        origin_ = end;
        replaced = true;
    }
    if (findNext || !replaced) FindNext();
}

void TSearchController::ReplaceAll() {
    FollowActivePage();
    TCodeEditor* const editor = editor_.data();
    const ILineMatcher* matcher = Matcher();
    if (editor == nullptr || matcher == nullptr) return;
    ShowNote(nullptr, false);
    const std::optional<TReplacementTemplate> replacement = Replacement(editor->Lines().Encoding());
    if (!replacement) return;
    const TEditorModel& model = editor->Model();
    TTextRange range{{0, 0}, editor->Lines().EndPos()};
    if (findBar_.InSelectionCheck->isChecked()) {
        if (!model.HasSelection()) {
            ShowNote([this] { return Text("FIND_NO_SELECTION"); }, true);
            return;
        }
        range = {model.SelStart(), model.SelEnd()};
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
