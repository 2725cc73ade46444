// The find bar's controller: the document it works on, what is looked for, counting and marking,
// and the bar itself (its searches are in SearchControllerFind.cpp, replacing and going to a line
// in SearchControllerReplace.cpp).
#include "SearchController.h"

#include "CharacterCase.h"
#include "CodeEditor.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "FindBar.h"
#include "GoToLineBar.h"
#include "DocumentWindow.h"
#include "RegexMatcher.h"
#include "SearchSlices.h"
#include "Translator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace korvel {

namespace {

// After an edit, the count waits for a pause in the typing.
constexpr int RecountDelayMilliseconds = 150;
// A longer selection is not taken as the text to find.
constexpr int LongestSelectionToFind = 200;
// Of a long line the marks are looked for from this far before the part on screen, so that a
// match that begins out of view and reaches into it is marked too.
constexpr int MarksLeadBytes = 4096;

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

    connect(runTimer_, &QTimer::timeout, this, guarded([this] { ContinueRun(false); }));
    connect(countTimer_, &QTimer::timeout, this, guarded([this] { ContinueCount(false); }));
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

TSearchController::~TSearchController() {
    // The window is being destroyed: a note it shows is no longer ours to take away.
    searchingNote_ = TSearchingNote::None;
    Bind(nullptr);
}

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
    DropRun();
    count_.reset();
    matcher_.reset();
    query_.reset();
    for (QTimer* timer : {countTimer_, recountTimer_}) timer->stop();
    ownSelection_.reset();
    userRange_.reset();
    editor_ = editor;
    if (editor == nullptr) return;
    origin_ = editor->Model().SelStart();
    connect(editor, &TCodeEditor::StatusChanged, this, Guarded(window_.Dialogs(), &window_.Window(), [this] { EditorChanged(); }));
    if (!findBar_.isHidden()) {
        findBar_.SetNote(QString(), false);
        noteText_ = nullptr;
        UpdateMatcher();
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
    // A search belongs to the text it started on, also F3's with the bar closed.
    if (run_ && editor->Model().TextVersion() != runVersion_) DropRun();
    if (findBar_.isHidden()) return;
    if (editor->Model().TextVersion() != countedVersion_ && (count_ || run_ || recountTimer_->isActive())) {
        // The matches found so far belong to the text as it was.
        DropRun();
        count_.reset();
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

const ILineMatcher* TSearchController::UpdateMatcher() {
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
    DropRun();
    matcher_.reset();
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
    UpdateMatcher();
    UpdateMarks();
    StartCount();
    ShowCount();
    StartTypingSearch();
}

bool TSearchController::IsMatch(const TTextRange& range) {
    TCodeEditor* const editor = editor_.data();
    const ILineMatcher* matcher = UpdateMatcher();
    if (editor == nullptr || matcher == nullptr || range.Start.Line != range.End.Line) return false;
    if (range.Start.Line < 0 || range.Start.Line >= editor->Lines().Count()) return false;
    // Only the match that starts there is looked for, however long the line.
    std::vector<TLineMatch> matches;
    matcher->FindInRange(editor->Lines()[range.Start.Line], range.Start.Byte, range.Start.Byte + 1, matches);
    return !matches.empty() && matches.front() == TLineMatch{range.Start.Byte, range.End.Byte};
}

bool TSearchController::KeepsSelection() const {
    return findBar_.ReplaceShown() && findBar_.InSelectionCheck->isChecked();
}

// --- Counting and marking ------------------------------------------------------------------------

void TSearchController::StartCount() {
    TCodeEditor* const editor = editor_.data();
    count_.reset();
    countTimer_->stop();
    recountTimer_->stop();
    if (findBar_.isHidden() || editor == nullptr) return;
    const ILineMatcher* matcher = UpdateMatcher();
    if (matcher == nullptr) return;
    count_ = std::make_unique<TMatchCount>(editor->Lines(), *matcher);
    countedVersion_ = editor->Model().TextVersion();
    ContinueCount(true);
}

void TSearchController::ContinueCount(bool singleStep) {
    TCodeEditor* const editor = editor_.data();
    if (!count_ || editor == nullptr) return;
    RunSlice(*count_, singleStep);
    if (!count_->Finished()) countTimer_->start();
    ShowCount();
}

void TSearchController::ShowCount() {
    TCodeEditor* const editor = editor_.data();
    if (findBar_.isHidden()) return;
    // First the matcher, which a change of the document's encoding makes again (and the count with it).
    if (editor == nullptr || UpdateMatcher() == nullptr || !count_) {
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
    if (findBar_.isHidden() || UpdateMatcher() == nullptr) {
        editor->SetMarkSource(nullptr);
        return;
    }
    editor->SetMarkSource([this, found = std::vector<TLineMatch>()](int line, int fromByte, int toByte,
                                                                     std::vector<TTextRange>& marks) mutable {
        // A matcher made for another encoding (the document was converted) marks nothing.
        const TCodeEditor* const marked = editor_.data();
        if (!matcher_ || marked == nullptr || !query_ || query_->Encoding != marked->Lines().Encoding()) return;
        const std::string_view bytes = marked->Lines()[line];
        int from = 0;
        int to = PastLineEnd(bytes);
        if (static_cast<int>(bytes.size()) >= LongLineBytes) {
            from = CharBoundaryFrom(bytes, fromByte - MarksLeadBytes, marked->Lines().Encoding());
            to = std::min(to, toByte + 1);
        }
        found.clear();
        matcher_->FindInRange(bytes, from, to, found);
        for (const TLineMatch& match : found) marks.push_back({{line, match.Start}, {line, match.End}});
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
        UpdateMatcher();
        UpdateMarks();
        if (!count_ || countedVersion_ != model.TextVersion()) StartCount();
        ShowCount();
    }
    findBar_.FindEdit->setFocus();
    findBar_.FindEdit->selectAll();
}

void TSearchController::CloseFind() {
    TCodeEditor* const editor = editor_.data();
    DropRun();
    count_.reset();
    for (QTimer* timer : {countTimer_, recountTimer_}) timer->stop();
    findBar_.hide();
    if (editor != nullptr) {
        editor->SetMarkSource(nullptr);
        editor->setFocus();
    }
}

} // namespace korvel
