#include "DocumentProgram.h"

#include "CodeEditor.h"
#include "EditorPage.h"

#include <QFile>
#include <QCoreApplication>
#include <QTimer>

#include <limits>
#include <utility>
#include <vector>

namespace korvel {

namespace {

// A moment after the last change, the editor gets the ranges that can fold.
constexpr int FoldRangesDelayMs = 300;

// The page's lines as the index reads them, on the user-interface thread.
class TTextLinesSource final : public ILineSource {
public:
    explicit TTextLinesSource(const TTextLines& lines) : lines_(lines) {}
    int LineCount() const override { return lines_.Count(); }
    std::string_view Line(int line) const override { return lines_[line]; }

private:
    const TTextLines& lines_;
};

// The text as it was when the snapshot was taken, for a worker, and for the lines a program
// shows (references) after the text moved on.
class TSnapshotSource final : public ILineSource {
public:
    explicit TSnapshotSource(TLineStore::TSnapshot snapshot) : snapshot_(std::move(snapshot)) {}
    int LineCount() const override { return snapshot_.LineCount(); }
    std::string_view Line(int line) const override { return snapshot_.Line(line); }

private:
    TLineStore::TSnapshot snapshot_;
};

} // namespace

TDocumentProgram& TDocumentProgram::Of(TEditorPage& page) {
    if (auto* program = page.findChild<TDocumentProgram*>(QString(), Qt::FindDirectChildrenOnly)) return *program;
    return *new TDocumentProgram(page);
}

TDocumentProgram::TDocumentProgram(TEditorPage& page) : QObject(&page), page_(page), editor_(*page.Editor) {
    foldTimer_ = new QTimer(this);
    foldTimer_->setSingleShot(true);
    foldTimer_->setInterval(FoldRangesDelayMs);
    connect(foldTimer_, &QTimer::timeout, this, &TDocumentProgram::UpdateFoldableRanges);
    editor_.Lines().AddListener(this);
    editorAlive_ = &editor_;
    // After every change of the editor's state: an edit is complete by then.
    connect(&editor_, &TCodeEditor::StatusChanged, this, &TDocumentProgram::Flush);
    rebuild_ = true;
    Flush();
}

TDocumentProgram::~TDocumentProgram() {
    // The editor, an earlier child of the page, may have gone first.
    if (editorAlive_) editor_.Lines().RemoveListener(this);
    if (worker_.joinable()) worker_.join();
}

void TDocumentProgram::AddEdit(const TLineRangeEdit& edit) {
    if (rebuild_) return;
    pending_ = pending_ ? CombineLineEdits(*pending_, edit) : edit;
}

void TDocumentProgram::LinesReset() {
    rebuild_ = true;
    pending_.reset();
}

void TDocumentProgram::Flush() {
    if (Building()) return;  // the worker's result takes the edits
    if (rebuild_) {
        StartBuild();
        return;
    }
    if (!pending_) return;
    const TTextLinesSource text(editor_.Lines());
    const TLineRangeEdit edit = *std::exchange(pending_, std::nullopt);
    const bool small = editor_.Lines().Count() <= kMostLinesAtOnce;
    if (!index_.ReplaceLines(edit, text, small ? std::numeric_limits<int>::max() : kMostLinesPerEdit)) {
        StartBuild();
        return;
    }
    Changed();
}

void TDocumentProgram::StartBuild() {
    rebuild_ = false;
    pending_.reset();
    const TTextLines& lines = editor_.Lines();
    if (lines.Count() <= kMostLinesAtOnce) {
        index_ = TDocumentIndex::Build(TTextLinesSource(lines));
        ready_ = true;
        Changed();
        return;
    }
    ready_ = false;
    auto text = std::make_shared<TSnapshotSource>(lines.Snapshot());
    worker_ = std::thread([this, text] {
        auto index = std::make_shared<TDocumentIndex>(TDocumentIndex::Build(*text));
        // Dropped unseen when the page is gone first; the destructor waits for this thread.
        QMetaObject::invokeMethod(this, [this, index] { BuildFinished(index); }, Qt::QueuedConnection);
    });
}

void TDocumentProgram::BuildFinished(std::shared_ptr<TDocumentIndex> index) {
    if (worker_.joinable()) worker_.join();
    index_ = std::move(*index);
    ready_ = true;
    // Edits made while the worker read: replayed as one, or read afresh when they were many.
    const uint64_t version = indexVersion_;
    Flush();
    if (!Building() && indexVersion_ == version) Changed();
}

void TDocumentProgram::WaitForIndex() {
    Flush();
    while (Building()) {
        worker_.join();
        // Takes the posted result (and anything else posted meanwhile).
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void TDocumentProgram::Changed() {
    ++indexVersion_;
    foldTimer_->start();
    emit IndexChanged();
}

const TDocumentIndex* TDocumentProgram::Index() {
    Flush();
    return ready_ && !Building() ? &index_ : nullptr;
}

std::string TDocumentProgram::DocumentPath() const {
    const QString& path = page_.FileName.isEmpty() ? page_.LoadedFrom() : page_.FileName;
    return QFile::encodeName(path).toStdString();
}

TProgramView TDocumentProgram::View() {
    if (Index() == nullptr) return {};
    std::string path = DocumentPath();
    // INCLUDE files edited elsewhere count as a change too.
    const bool includesChanged = !includes_.Refresh().empty();
    if (!program_ || programVersion_ != indexVersion_ || path != programPath_ || includesChanged) {
        auto file = std::make_shared<TProgramFile>();
        file->Path = path;
        file->Index = index_;
        file->Text = std::make_shared<TSnapshotSource>(editor_.Lines().Snapshot());
        program_ = std::make_shared<const TProgram>(TProgram::Assemble(std::move(file), includes_));
        programVersion_ = indexVersion_;
        programPath_ = std::move(path);
    }
    return {program_, 0};
}

void TDocumentProgram::UpdateFoldableRanges() {
    const TDocumentIndex* index = Index();
    if (index == nullptr) return;
    foldTimer_->stop();
    const std::shared_ptr<const TDocumentStructure> structure = index->Structure();
    std::vector<TFoldRange> ranges;
    ranges.reserve(structure->Blocks.size());
    for (const TBlock& block : structure->Blocks) {
        if (block.End > block.Start) ranges.push_back({block.Start, block.End});
    }
    editor_.SetFoldableRanges(std::move(ranges));
}

} // namespace korvel
