// The searches over a text's lines (TextSearch.h): the next or previous match, the count, the
// matches of a range. The long ones go a step at a time, and a step's work is bounded in bytes,
// not lines: a line of megabytes is searched a piece at a time (TLinePieces), each piece going
// on where the one before it stopped, so that a step never holds the window for a whole line.
#include "TextSearch.h"

#include <algorithm>

namespace korvel {

// --- Pieces of a line ----------------------------------------------------------------------------

int TLinePieces::Step(std::string_view line, const ILineMatcher& matcher, std::vector<TLineMatch>& matches) {
    const int from = next_;
    const int pieceEnd = to_ - from > SearchPieceBytes ? from + SearchPieceBytes : to_;
    next_ = std::max(pieceEnd, matcher.FindInRange(line, from, pieceEnd, matches));
    return std::max(0, std::min(next_, static_cast<int>(line.size())) - from);
}

// --- The next match ------------------------------------------------------------------------------

TSearchRun::TSearchRun(const TTextLines& lines, const ILineMatcher& matcher, TTextPos from, TSearchDirection direction,
                       bool skipEmptyAtFrom)
    : lines_(lines),
      matcher_(matcher),
      from_(from),
      direction_(direction),
      skipEmptyAtFrom_(skipEmptyAtFrom),
      lineCount_(lines.Count()) {}

bool TSearchRun::BeginLine() {
    if (step_ > lineCount_ || lines_.Count() != lineCount_) return false;
    const bool forward = direction_ == TSearchDirection::Forward;
    const int unwrapped = forward ? from_.Line + step_ : from_.Line - step_;
    line_ = (unwrapped % lineCount_ + lineCount_) % lineCount_;
    wrapped_ = unwrapped < 0 || unwrapped >= lineCount_;
    // The line of `from` is searched twice: first on the side the search goes, last (after
    // going round) on the other side. A forward search begins at `from` itself; a backward one
    // searches the line from its start, for the last match before `from`.
    firstLine_ = step_ == 0;
    lastLine_ = step_ == lineCount_;
    ++step_;
    const std::string_view line = lines_[line_];
    const int at = std::min(from_.Byte, static_cast<int>(line.size()));
    int scanFrom = 0;
    int scanTo = PastLineEnd(line);
    if (firstLine_ && forward) {
        scanFrom = at;
    } else if (firstLine_ || (lastLine_ && forward)) {
        scanTo = at + 1;  // an empty match at `from` may still be wanted (Wanted() says)
    } else if (lastLine_) {
        scanFrom = at;
    }
    pieces_.Start(scanFrom, scanTo);
    lastWanted_.reset();
    inLine_ = true;
    return true;
}

bool TSearchRun::Wanted(const TLineMatch& match) const {
    const bool forward = direction_ == TSearchDirection::Forward;
    const bool atFrom = match.Start == from_.Byte;
    const bool skipped = skipEmptyAtFrom_ && atFrom && match.Empty();
    if (firstLine_) return forward ? !skipped : match.Start < from_.Byte;
    if (lastLine_) return forward ? match.Start < from_.Byte || skipped : match.Start >= from_.Byte;
    return true;
}

bool TSearchRun::Advance(int64_t byteBudget) {
    const bool forward = direction_ == TSearchDirection::Forward;
    int64_t spent = 0;
    while (!finished_ && spent < byteBudget) {
        // Lines taken away under a search that should have been dropped: it ends, finding nothing.
        if (lines_.Count() != lineCount_) {
            finished_ = true;
            lastWanted_.reset();
            break;
        }
        if (!inLine_) {
            if (!BeginLine()) {
                finished_ = true;
                break;
            }
            spent += SearchLineCost;
        }
        matches_.clear();
        spent += pieces_.Step(lines_[line_], matcher_, matches_);
        for (const TLineMatch& match : matches_) {
            if (!Wanted(match)) continue;
            lastWanted_ = match;
            if (forward) break;
        }
        if (forward && lastWanted_) finished_ = true;
        if (!finished_ && pieces_.Done()) {
            inLine_ = false;
            finished_ = lastWanted_.has_value() || lastLine_;
        }
    }
    if (finished_ && lastWanted_ && !hit_) {
        hit_ = TSearchHit{{{line_, lastWanted_->Start}, {line_, lastWanted_->End}}, wrapped_};
    }
    return finished_;
}

std::optional<TSearchHit> FindMatch(const TTextLines& lines, const ILineMatcher& matcher, TTextPos from,
                                    TSearchDirection direction, bool skipEmptyAtFrom) {
    TSearchRun run(lines, matcher, from, direction, skipEmptyAtFrom);
    while (!run.Advance(INT64_MAX)) {}
    return run.Hit();
}

// --- Counting ------------------------------------------------------------------------------------

TMatchCount::TMatchCount(const TTextLines& lines, const ILineMatcher& matcher) : lines_(lines), matcher_(matcher) {}

bool TMatchCount::Advance(int64_t byteBudget) {
    int64_t spent = 0;
    while (!Finished() && spent < byteBudget) {
        const std::string_view line = lines_[line_];
        if (!inLine_) {
            pieces_.Start(0, PastLineEnd(line));
            inLine_ = true;
            spent += SearchLineCost;
        }
        if (notes_.empty() || bytesSinceNote_ >= NoteEveryBytes || linesSinceNote_ >= NoteEveryLines) {
            notes_.push_back({{line_, pieces_.Next()}, total_});
            bytesSinceNote_ = 0;
            linesSinceNote_ = 0;
        }
        matches_.clear();
        const int bytes = pieces_.Step(line, matcher_, matches_);
        total_ += static_cast<int64_t>(matches_.size());
        spent += bytes;
        bytesSinceNote_ += bytes;
        if (pieces_.Done()) {
            inLine_ = false;
            ++line_;
            ++linesSinceNote_;
        }
    }
    return Finished();
}

int64_t TMatchCount::CountBefore(TTextPos pos) const {
    if (!Finished() || notes_.empty()) return total_;
    pos.Line = std::clamp(pos.Line, 0, lines_.Count() - 1);
    // The last note at or before `pos`, then the matches from there on, in the same pieces.
    const auto after = std::upper_bound(notes_.begin(), notes_.end(), pos,
                                        [](TTextPos at, const TNote& note) { return at < note.Resume; });
    const TNote& note = *std::prev(after);
    int64_t count = note.Before;
    TLinePieces pieces;
    for (int line = note.Resume.Line; line <= pos.Line; ++line) {
        const std::string_view bytes = lines_[line];
        pieces.Start(line == note.Resume.Line ? note.Resume.Byte : 0, PastLineEnd(bytes));
        while (!pieces.Done() && (line < pos.Line || pieces.Next() < pos.Byte)) {
            matches_.clear();
            pieces.Step(bytes, matcher_, matches_);
            count += std::count_if(matches_.begin(), matches_.end(), [&](const TLineMatch& match) {
                return line < pos.Line || match.Start < pos.Byte;
            });
        }
    }
    return count;
}

// --- Matches of a range --------------------------------------------------------------------------

std::vector<TTextRange> MatchesWithin(const TTextLines& lines, const ILineMatcher& matcher, TTextRange range) {
    std::vector<TTextRange> found;
    std::vector<TLineMatch> matches;
    const bool toTextEnd = range.End >= lines.EndPos();
    const int last = std::min(range.End.Line, lines.Count() - 1);
    for (int line = std::max(0, range.Start.Line); line <= last; ++line) {
        const std::string_view bytes = lines[line];
        matches.clear();
        matcher.FindInRange(bytes, line == range.Start.Line ? std::min(range.Start.Byte, static_cast<int>(bytes.size())) : 0,
                            PastLineEnd(bytes), matches);
        for (const TLineMatch& match : matches) {
            const TTextRange candidate{{line, match.Start}, {line, match.End}};
            const bool endsIn = candidate.End < range.End || (candidate.End == range.End && (!match.Empty() || toTextEnd));
            if (candidate.Start >= range.Start && endsIn) found.push_back(candidate);
        }
    }
    return found;
}

std::vector<TTextReplacement> PlanReplacements(const TTextLines& lines, const ILineMatcher& matcher, TTextRange range,
                                               const TReplacementTemplate& replacement) {
    std::vector<TTextReplacement> planned;
    for (const TTextRange& found : MatchesWithin(lines, matcher, range)) {
        const std::string_view line = lines[found.Start.Line];
        planned.push_back({found, replacement.Expand(line, {found.Start.Byte, found.End.Byte}, matcher)});
    }
    return planned;
}

} // namespace korvel
