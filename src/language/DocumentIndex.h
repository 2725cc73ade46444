// The index of one document: for every line, the names it defines and uses (as the line reader
// finds them), and for the whole text its blocks, its INCLUDE and LOCALS directives. Lines are
// kept in pieces of a few hundred (TIndexChunk); an edit reads again the pieces it touched, and
// the pieces after them only while the state a line hands on (a COMMENT block, Ideal mode) comes
// out other than before.
//
// Threading. A TDocumentIndex is a value: pieces never change once built and copies share them,
// so a copy costs a pointer per piece (some four thousand for a million lines) and may be read on
// any thread while the original is edited on another. Edits (ReplaceLines, assignment) need the
// object to themselves; const queries may run on several threads at once (what is derived from
// the whole text, such as the blocks, is worked out once, under a lock, at the first query after
// an edit). The intended use: a worker builds the index of a large document from a copy of its
// text (Build), the user-interface thread takes the result, replays the edits made meanwhile as
// one TLineRangeEdit and then applies each edit as it happens (ReplaceLines, tens of microseconds for
// a typed key). A query that must not wait runs on a copy on a worker.
//
// Errors: none. The reader takes any bytes; an edit that does not fit the index (line numbers out
// of range, a text whose line count disagrees) is read as a new text.
#pragma once

#include "BlockMatching.h"
#include "DocumentStructure.h"
#include "IndexChunk.h"
#include "LineEdits.h"
#include "LineReader.h"
#include "LineSource.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvel {

// An occurrence of a name. Name points into the index: valid while the index that gave it lives
// unedited.
struct TIndexItem {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    TItemRole Role = TItemRole::Use;
    TSymbolKind Kind = TSymbolKind::Label;  // as the line reads, before the index refines it
    std::string_view Name;
};

class TDocumentIndex {
public:
    // Pieces: about this many lines, or fewer once they hold the bytes below.
    static constexpr int ChunkLines = 256;
    static constexpr size_t ChunkBytes = 32 * 1024;

    TDocumentIndex();
    // Reads every line of `text`; with `threads` above one, pieces of the text are read on that
    // many threads at once (`text` must then allow reading from several threads).
    static TDocumentIndex Build(const ILineSource& text, int threads = 1);

    // The text changed: `edit.Removed` lines from `edit.First` on gave way to `edit.Inserted`
    // lines, and `text` is the text after the change. Most edits read the piece they touched;
    // one that changes how every line below it reads ("COMMENT *" typed at the top) reads on to
    // the end. With `mostLinesRead`, an edit that would read more lines is refused (false) and
    // the index stays that of the text before it: the caller builds afresh on a worker instead.
    bool ReplaceLines(const TLineRangeEdit& edit, const ILineSource& text, int mostLinesRead = std::numeric_limits<int>::max());

    int LineCount() const { return lineCount_; }
    size_t ChunkCount() const { return chunks_.size(); }
    // Bytes held on the heap (pieces, tables, derived data worked out so far).
    size_t MemoryUsage() const;

    // --- Lines ----------------------------------------------------------------------------
    TReadingState StateAt(int line) const;
    // Whether a caret at (`line`, `column`) stands in code, a comment or a string; `lineText` is
    // the line's text.
    TLexicalPlace LexicalPlaceAt(int line, int column, std::string_view lineText) const;
    std::vector<TIndexItem> ItemsOn(int line) const;
    // The name the caret at `column` touches (inside it or just after its end), if any.
    std::optional<TIndexItem> ItemAt(int line, int column) const;

    // Calls `visit(const TIndexItem&)` for every occurrence of `name` (letter case ignored) in
    // lines [fromLine, toLine], in order. A visitor that returns bool stops the walk with true.
    template <typename TVisit>
    void ForEachItemNamed(std::string_view name, int fromLine, int toLine, TVisit&& visit) const;
    // The same for every item in lines [fromLine, toLine].
    template <typename TVisit>
    void ForEachItem(int fromLine, int toLine, TVisit&& visit) const;

    // --- Whole text -----------------------------------------------------------------------
    std::shared_ptr<const TDocumentStructure> Structure() const;
    // The line of the block keyword that goes with the one on `line`: PROC's ENDP, ENDP's PROC,
    // IF's first ELSE (or its ENDIF), an ELSE's next ELSE or ENDIF.
    std::optional<int> PartnerLine(int line) const;

private:
    // The structure of this version once worked out; until then, the structure of an earlier
    // version and the splices that lead from it to this one (or nothing: worked out afresh).
    struct TDerivedCache {
        std::mutex Mutex;
        std::shared_ptr<const TDocumentStructure> Structure;
        std::shared_ptr<const TDocumentStructure> Earlier;
        std::vector<TStructureSplice> Splices;
    };
    // Splices waiting beyond this many cost more than working the structure out afresh.
    static constexpr size_t MostWaitingSplices = 8;

    size_t ChunkOf(int line) const;
    void UpdateStarts();
    TStructureSplice WholeText() const;
    static TIndexItem MakeItem(const TIndexChunk& chunk, int firstLine, int line, const TChunkItem& item);
    // Calls the visitor; true when it asks to stop.
    template <typename TVisit>
    static bool Visit(TVisit& visit, const TIndexItem& item) {
        if constexpr (std::is_same_v<decltype(visit(item)), bool>) {
            return visit(item);
        } else {
            visit(item);
            return false;
        }
    }

    std::vector<std::shared_ptr<const TIndexChunk>> chunks_;
    std::vector<int> starts_;  // the first line of each piece
    int lineCount_ = 0;
    std::shared_ptr<TDerivedCache> cache_;
};

inline TIndexItem TDocumentIndex::MakeItem(const TIndexChunk& chunk, int firstLine, int line, const TChunkItem& item) {
    return {firstLine + line, static_cast<int>(item.Column), chunk.NameLength(item.Name), item.Role, item.Kind,
            chunk.NameText(item.Name)};
}

template <typename TVisit>
void TDocumentIndex::ForEachItemNamed(std::string_view name, int fromLine, int toLine, TVisit&& visit) const {
    if (chunks_.empty() || fromLine > toLine) return;
    const uint32_t hash = NameHash(name);
    std::vector<uint32_t> names;
    for (size_t c = ChunkOf(fromLine < 0 ? 0 : fromLine); c < chunks_.size() && starts_[c] <= toLine; ++c) {
        const TIndexChunk& chunk = *chunks_[c];
        chunk.FindName(name, hash, names);
        if (names.empty()) continue;
        const std::vector<TChunkItem>& items = chunk.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            bool match = false;
            for (const uint32_t n : names) match = match || items[i].Name == n;
            if (!match) continue;
            const int line = starts_[c] + chunk.LineOfItem(i);
            if (line < fromLine) continue;
            if (line > toLine) break;
            if (Visit(visit, MakeItem(chunk, starts_[c], line - starts_[c], items[i]))) return;
        }
    }
}

template <typename TVisit>
void TDocumentIndex::ForEachItem(int fromLine, int toLine, TVisit&& visit) const {
    if (chunks_.empty() || fromLine > toLine) return;
    for (size_t c = ChunkOf(fromLine < 0 ? 0 : fromLine); c < chunks_.size() && starts_[c] <= toLine; ++c) {
        const TIndexChunk& chunk = *chunks_[c];
        const int first = std::max(fromLine - starts_[c], 0);
        const int last = std::min(toLine - starts_[c], chunk.LineCount() - 1);
        for (int line = first; line <= last; ++line) {
            for (const TChunkItem* item = chunk.ItemsBegin(line); item != chunk.ItemsEnd(line); ++item) {
                if (Visit(visit, MakeItem(chunk, starts_[c], line, *item))) return;
            }
        }
    }
}

} // namespace korvel
