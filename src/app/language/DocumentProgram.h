// What Korvel knows of the program of one open document, kept up to date as the text is edited:
// the document's index (TDocumentIndex), and on demand the program it makes with its INCLUDE
// files. Every helper that needs the program of a page asks it here (Of), so that a page has one
// index whatever asks: the tips, completion, the outline, going to definitions, rename.
//
// Edits reach the index as they happen: the lines an edit touched are read again right after it
// (a typed key costs tens of microseconds, whatever the document's size). A text too long to
// index at once (loaded, replaced, or an edit that changes how every line below reads) is
// indexed on a worker thread from a snapshot of the text, never holding the window; edits made
// meanwhile are replayed on the worker's result when it comes back. Until then the index and the
// program are not ready, and those who ask get none.
//
// The ranges that can fold, which are the index's blocks, are handed to the page's editor a
// moment after the text stopped changing (the editor keeps them in step with edits meanwhile).
#pragma once

#include "IncludeFiles.h"
#include "LineEdits.h"
#include "ProgramAssists.h"
#include "TextLines.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QTimer;

namespace korvel {

class TCodeEditor;
class TEditorPage;

class TDocumentProgram : public QObject, private ITextLinesListener {
    Q_OBJECT

public:
    // A text of at most this many lines is indexed on the user-interface thread (a few
    // milliseconds); a longer one on a worker.
    static constexpr int kMostLinesAtOnce = 5000;
    // An edit that would read more lines than this goes to a worker instead.
    static constexpr int kMostLinesPerEdit = 2048;

    // The program of `page`, made at the first call: a child of the page, it goes with it.
    static TDocumentProgram& Of(TEditorPage& page);
    ~TDocumentProgram() override;

    // The index of the text as it is now; nullptr while a worker builds it.
    const TDocumentIndex* Index();
    // The program of the text as it is now, with its INCLUDE files (read from beside the
    // document, and read again when they changed on disk); none while the index is built.
    TProgramView View();
    // True while a worker builds the index.
    bool Building() const { return worker_.joinable(); }
    // Waits for the worker and takes its index (tests and benchmarks; the window never waits).
    void WaitForIndex();
    // Hands the editor the ranges that can fold now, rather than a moment after the last change.
    void UpdateFoldableRanges();

signals:
    // The index has caught up with a change of the text (an edit, a worker's result).
    void IndexChanged();

private:
    explicit TDocumentProgram(TEditorPage& page);

    // Brings the index up to the text: the edits since the last time, or a new build.
    void Flush();
    void StartBuild();
    void BuildFinished(std::shared_ptr<TDocumentIndex> index);
    void Changed();
    std::string DocumentPath() const;

    // ITextLinesListener
    void LineChanged(int line) override { AddEdit({line, 1, 1}); }
    void LinesInserted(int line, int count) override { AddEdit({line, 0, count}); }
    void LinesDeleted(int line, int count) override { AddEdit({line, count, 0}); }
    void LinesReset() override;
    void AddEdit(const TLineRangeEdit& edit);

    TEditorPage& page_;
    TCodeEditor& editor_;
    QPointer<TCodeEditor> editorAlive_;
    TDocumentIndex index_;
    bool ready_ = false;        // index_ is that of the text, up to pending_
    bool rebuild_ = false;      // the whole text changed since: index it again
    std::optional<TLineRangeEdit> pending_;  // edits the index has not seen yet
    std::thread worker_;
    uint64_t indexVersion_ = 0;  // counts the changes of index_

    TIncludeFiles includes_;
    std::shared_ptr<const TProgram> program_;
    uint64_t programVersion_ = 0;
    std::string programPath_;
    QTimer* foldTimer_ = nullptr;
};

} // namespace korvel
