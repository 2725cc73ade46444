// The find bar and the go-to-line bar at work on the active document. The controller follows the
// page control's active page: it builds the matcher for that document's encoding, searches as
// the user types and when asked for the next match, counts every match, marks the matches on
// screen, replaces and goes to lines. Texts it shows come from the main window's string table and
// follow the language.
//
// Searching and counting go in steps of a bounded number of bytes (a long line a piece at a
// time): the key that starts one returns after a single step, and the rest runs in slices
// between the window's events, so that neither typing nor F3 waits for a long text. Of a long
// line only the part on screen is looked at for the marks.
//
// With "In selection" ticked the range Replace all works in is the selection the user made: the
// search as one types leaves it as it is, and while a match found by F3 stands in its place,
// the range is the one the user selected before.
//
// Ownership: a child of the main window, made after its components and its translator; the window
// destroys its pages before its children. It holds the editor it works on by a guarded pointer, so
// a page closed under it is simply left; the searches it runs are dropped whenever the text, the
// editor or the query changes.
#pragma once

#include "TextSearch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace korvel {

class TCodeEditor;
class TFindBar;
class TGoToLineBar;
class IDocumentWindow;

class TSearchController : public QObject {
    Q_OBJECT

public:
    TSearchController(IDocumentWindow& window, TFindBar& findBar, TGoToLineBar& goToLineBar);
    ~TSearchController() override;

    // Shows the find bar (with the replace row when asked) on the active document, its find
    // field focused; a selection within a line becomes the text to find.
    void ShowFind(bool withReplace);
    void CloseFind();
    // The next (previous) match from the selection, wrapping at the end (start) of the text.
    // Without a text to find they show the find bar.
    void FindNext();
    void FindPrevious();
    // Replaces the selected match, if the selection is one, then (or else) selects the next match
    // when `findNext` is true (or the selection was no match).
    void Replace(bool findNext);
    // Replaces every match of the document, or of the selection when "In selection" is checked,
    // as one undo step.
    void ReplaceAll();

    void ShowGoToLine();
    void CloseGoToLine();
    // Goes to the line in the go-to-line field; a bad number is refused in the bar.
    void GoToLine();

    // Whether the count of matches is still being made, and a search runs (for tests).
    bool Counting() const { return count_ != nullptr && !count_->Finished(); }
    bool Searching() const { return run_ != nullptr; }

private:
    struct TQuery;
    // What the search that runs is for: the search as one types, or the next (previous) match.
    enum class TRunKind { Typing, Find };
    // Where the note "Searching..." shows while a search asked for with F3 runs.
    enum class TSearchingNote { None, InBar, InStatusBar };

    // Works on the active page's editor from now on.
    void FollowActivePage();
    void Bind(TCodeEditor* editor);
    void EditorChanged();
    void LanguageChanged();

    // The matcher of what the find bar asks for, for the bound editor's text, made again when
    // the query changed (which drops the searches of the old one); nullptr when the find field
    // is empty or its pattern is bad (the bar then says why).
    const ILineMatcher* UpdateMatcher();
    void QueryChanged();
    // Whether `range` is a match (an empty one at a place too), as a search from its start finds it.
    bool IsMatch(const TTextRange& range);
    // "In selection" ticked on the replace row: the selection is the range, not to be replaced
    // by the matches found as one types.
    bool KeepsSelection() const;

    void StartTypingSearch();
    void StartRun(TRunKind kind, TTextPos from, TSearchDirection direction, bool skipEmptyAtFrom);
    // Runs the search on, at once for a single step or for a slice; ends it when it is done.
    void ContinueRun(bool singleStep);
    void EndTypingSearch(const std::optional<TSearchHit>& hit);
    void EndFind(const std::optional<TSearchHit>& hit);
    void DropRun();
    void ShowSearchingNote();
    void HideSearchingNote();
    void StartCount();
    void ContinueCount(bool singleStep);
    void Reveal(const TSearchHit& hit);
    // Selects a range as the controller's own choice; a selection the user made before it is
    // kept as the range of "In selection".
    void SelectOwn(TCodeEditor& editor, TTextPos anchor, TTextPos caret);
    // The range Replace all works in with "In selection": none, with a note, when there is none.
    std::optional<TTextRange> SelectionRange(TCodeEditor& editor);
    // The replacement typed, for the document's encoding; none, with a note in the bar, when the
    // encoding cannot hold it.
    std::optional<TReplacementTemplate> Replacement(TTextEncoding encoding);
    void FindFrom(TSearchDirection direction);

    void UpdateMarks();
    // The count beside the buttons, for the state of the count and the selection.
    void ShowCount();
    // A note in the bar, kept as a maker of its text so that it follows the language.
    void ShowNote(std::function<QString()> text, bool error);
    void ShowGoToLineRange();
    QString Text(const char* key) const;

    IDocumentWindow& window_;
    TFindBar& findBar_;
    TGoToLineBar& goToLineBar_;
    QPointer<TCodeEditor> editor_;

    std::unique_ptr<TQuery> query_;  // what the matcher was built for
    std::unique_ptr<ILineMatcher> matcher_;
    std::function<QString()> noteText_;
    bool noteIsError_ = false;
    std::function<QString()> goToNoteText_;

    // Searching as the user types, from where the selection started when the bar was shown or
    // the last match was chosen; or for the next match.
    TTextPos origin_;
    std::unique_ptr<TSearchRun> run_;
    uint64_t runVersion_ = 0;  // of the text the search runs on
    TRunKind runKind_ = TRunKind::Typing;
    TSearchDirection runDirection_ = TSearchDirection::Forward;
    TSearchingNote searchingNote_ = TSearchingNote::None;
    QTimer* runTimer_ = nullptr;
    // The count, made again after every change of the text (after a short pause).
    std::unique_ptr<TMatchCount> count_;
    uint64_t countedVersion_ = 0;
    QTimer* countTimer_ = nullptr;
    QTimer* recountTimer_ = nullptr;
    // The selection the controller made last, and the one the user had made before it.
    std::optional<TTextRange> ownSelection_;
    std::optional<TTextRange> userRange_;
};

} // namespace korvel
