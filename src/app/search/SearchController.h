// The find bar and the go-to-line bar at work on the active document. The controller follows the
// page control's active page: it builds the matcher for that document's encoding, searches as
// the user types (in slices of lines, so that typing never waits for a long search), counts every
// match in slices too, marks the matches on screen, replaces and goes to lines. Texts it shows
// come from the main window's string table and follow the language.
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

    // Whether the count of matches is still being made (for tests).
    bool Counting() const { return count_ != nullptr && !count_->Finished(); }
    bool Searching() const { return run_ != nullptr; }

private:
    struct TQuery;

    // Works on the active page's editor from now on.
    void FollowActivePage();
    void Bind(TCodeEditor* editor);
    void EditorChanged();
    void LanguageChanged();

    // The matcher of what the find bar asks for, for the bound editor's text; nullptr when the
    // find field is empty or its pattern is bad (the bar then says why).
    const ILineMatcher* Matcher();
    void QueryChanged();
    bool IsMatch(const TTextRange& range);

    void StartTypingSearch();
    void ContinueTypingSearch();
    void StartCount();
    void ContinueCount();
    void Reveal(const TSearchHit& hit);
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
    // the last match was chosen.
    TTextPos origin_;
    std::unique_ptr<TSearchRun> run_;
    QTimer* runTimer_ = nullptr;
    // The count, made again after every change of the text (after a short pause).
    std::unique_ptr<TMatchCount> count_;
    uint64_t countedVersion_ = 0;
    QTimer* countTimer_ = nullptr;
    QTimer* recountTimer_ = nullptr;
};

} // namespace korvel
