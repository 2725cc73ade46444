// The listing of a whole text, and the pieces it is cut into so that several threads can list it
// at once. Each thread lists whole pieces as if no range were open at their start (which is how
// most pieces of most texts begin) and keeps the range in force after each of their lines. The
// main thread writes the pieces out in order. Where the piece before did end inside a range, it
// lists the piece's lines again from that range until one ends in the range the first listing had
// there: from that line on equal states and equal text give equal tokens, so the rest of the first
// listing stands. Either way the output is that of one pass.
#include "Listings.h"

#include "LineSplitting.h"
#include "RulePaths.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace korvel {

namespace {

constexpr size_t WholeText = std::string_view::npos;

// The line start at least `size` bytes after `start`, or npos when the text ends first.
size_t NextPieceStart(std::string_view text, size_t start, size_t size) {
    size_t at = start + size;
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    if (at >= text.size()) return WholeText;
    ++at;
    if (text[at - 1] == '\r' && at < text.size() && text[at] == '\n') ++at;
    return at < text.size() ? at : WholeText;
}

std::vector<size_t> PieceStarts(std::string_view text, size_t pieceBytes) {
    std::vector<size_t> starts{0};
    for (size_t next = NextPieceStart(text, 0, pieceBytes); next != WholeText;
         next = NextPieceStart(text, next, pieceBytes)) {
        starts.push_back(next);
    }
    return starts;
}

// Ranges numbered in tree order, so that states of highlighters loaded with the same rules can be
// compared and handed over: each highlighter has a tree of its own.
class TRangeNumbers {
public:
    explicit TRangeNumbers(const TRuleRange& root) {
        ForEachRange(root, [this](const TRuleRange& range) {
            numbers_.emplace(&range, ranges_.size());
            ranges_.push_back(&range);
        });
    }
    size_t Of(TLineState state) const { return numbers_.at(static_cast<const TRuleRange*>(state)); }
    TLineState State(size_t number) const { return ranges_.at(number); }

private:
    std::unordered_map<const TRuleRange*, size_t> numbers_;
    std::vector<const TRuleRange*> ranges_;
};

// A highlighter with its writer and its ranges' numbers.
struct TLister {
    explicit TLister(const THighlighterMaker& makeHighlighter, const TListingOptions& options)
        : Highlighter(makeHighlighter()), Writer(MakeListingWriter(*Highlighter, options)),
          Numbers(Highlighter->RootRange()) {}

    // Lists the line `lines` stands at and answers the range in force after it.
    TLineState ListLine(TLineCursor& lines, uint64_t& index, TOutputBuffer& out) {
        Writer->WriteLines(lines, lines.Position() + 1, index, out);
        return Highlighter->LineState();
    }

    std::unique_ptr<TRuleHighlighter> Highlighter;
    std::unique_ptr<TListingWriter> Writer;
    TRangeNumbers Numbers;
};

constexpr size_t RootNumber = 0;

struct TListedLine {
    TLineState StateAfter;  // the range in force after the line, in its lister's tree
    size_t OutputEnd;       // where its listing ends in the piece's
};

struct TListedPiece {
    const TLister* Lister = nullptr;
    std::unique_ptr<TOutputBuffer> Output;
    std::vector<TListedLine> Lines;

    size_t StateAfter(size_t line) const { return Lister->Numbers.Of(Lines[line].StateAfter); }
};

class TPieceListing {
public:
    TPieceListing(const TListingOptions& options, std::string_view text, const THighlighterMaker& makeHighlighter,
                  unsigned threads, std::vector<size_t> starts)
        : text_(text), threads_(threads), starts_(std::move(starts)), firstLines_(starts_.size()),
          pieces_(starts_.size()) {
        for (size_t piece = 1; piece < starts_.size(); ++piece) {
            firstLines_[piece] = firstLines_[piece - 1] +
                                 CountLineBreaks(text_.substr(starts_[piece - 1], starts_[piece] - starts_[piece - 1]));
        }
        // Made here, not by the threads: the main thread reads every listed piece's states.
        for (unsigned thread = 0; thread <= threads_; ++thread) {
            listers_.push_back(std::make_unique<TLister>(makeHighlighter, options));
        }
    }

    // Lists every piece and writes them, in order, to `out`.
    void Run(TOutputBuffer& out) {
        std::vector<std::jthread> workers;
        for (unsigned thread = 0; thread < threads_; ++thread) {
            workers.emplace_back([this, thread] { Work(*listers_[thread + 1]); });
        }
        try {
            WriteInOrder(out);
        } catch (...) {
            Fail(std::current_exception());
        }
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        writtenChanged_.notify_all();
        workers.clear();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    // The threads run ahead of the writing by this many pieces at most, so that memory stays bounded.
    size_t Window() const { return 8 * static_cast<size_t>(threads_); }
    size_t End(size_t piece) const { return piece + 1 < starts_.size() ? starts_[piece + 1] : WholeText; }
    // The lines of a piece. The text given to the cursor ends with the piece, so that it never
    // searches further for line breaks; a piece that is not the last ends after one, so none of its
    // lines passes for the text's last.
    TLineCursor Lines(size_t piece) const { return TLineCursor(text_.substr(0, End(piece)), starts_[piece]); }

    void WriteInOrder(TOutputBuffer& out) {
        TLister& own = *listers_[0];
        size_t stateBefore = RootNumber;
        for (size_t piece = 0; piece < pieces_.size(); ++piece) {
            TListedPiece listed;
            {
                std::unique_lock lock(mutex_);
                listedChanged_.wait(lock, [&] { return pieces_[piece].Output != nullptr || failure_; });
                if (failure_) return;
                listed = std::move(pieces_[piece]);
                written_ = piece + 1;
            }
            writtenChanged_.notify_all();
            size_t outputFrom = 0;
            if (stateBefore != RootNumber) {
                // The piece began inside a range: its lines again from there, up to the first that
                // ends as listed.
                own.Highlighter->SetLineState(own.Numbers.State(stateBefore));
                TLineCursor lines = Lines(piece);
                uint64_t index = firstLines_[piece];
                outputFrom = WholeText;
                for (size_t line = 0; line < listed.Lines.size(); ++line) {
                    stateBefore = own.Numbers.Of(own.ListLine(lines, index, out));
                    if (stateBefore == listed.StateAfter(line)) {
                        outputFrom = listed.Lines[line].OutputEnd;
                        break;
                    }
                }
            }
            if (outputFrom != WholeText) {
                out.Write(listed.Output->Text().substr(outputFrom));
                stateBefore = listed.StateAfter(listed.Lines.size() - 1);
            }
            // Its memory serves a later piece: fresh memory for every piece would cost a page
            // fault every few kilobytes of output.
            listed.Output->Clear();
            listed.Lines.clear();
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(listed));
        }
    }

    void Work(TLister& lister) {
        try {
            for (;;) {
                size_t piece = 0;
                TListedPiece listed;
                {
                    std::unique_lock lock(mutex_);
                    writtenChanged_.wait(lock, [&] { return next_ < written_ + Window() || stopping_; });
                    if (stopping_ || next_ >= pieces_.size()) return;
                    piece = next_++;
                    if (!spare_.empty()) {
                        listed = std::move(spare_.back());
                        spare_.pop_back();
                    }
                }
                if (!listed.Output) listed.Output = std::make_unique<TOutputBuffer>();
                listed.Lister = &lister;
                lister.Highlighter->ResetLineState();
                TLineCursor lines = Lines(piece);
                uint64_t index = firstLines_[piece];
                const size_t end = End(piece);
                while (lines.Position() < end && !lines.AtEnd()) {
                    const TLineState stateAfter = lister.ListLine(lines, index, *listed.Output);
                    listed.Lines.push_back({stateAfter, listed.Output->Text().size()});
                }
                {
                    std::lock_guard lock(mutex_);
                    pieces_[piece] = std::move(listed);
                }
                listedChanged_.notify_all();
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    void Fail(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = failure;
            stopping_ = true;
        }
        listedChanged_.notify_all();
        writtenChanged_.notify_all();
    }

    std::string_view text_;
    const unsigned threads_;
    const std::vector<size_t> starts_;
    std::vector<uint64_t> firstLines_;  // the index of each piece's first line
    // The main thread's first, then one a thread.
    std::vector<std::unique_ptr<TLister>> listers_;

    std::mutex mutex_;
    std::condition_variable listedChanged_;
    std::condition_variable writtenChanged_;
    std::vector<TListedPiece> pieces_;  // listed and not yet written
    std::vector<TListedPiece> spare_;   // written, to be filled again
    size_t next_ = 0;                   // the first piece no thread has taken
    size_t written_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeListingWriter(TRuleHighlighter& highlighter, const TListingOptions& options) {
    switch (options.Format) {
    case TListingFormat::Ansi: return MakeAnsiListingWriter(highlighter, options.Utf8);
    case TListingFormat::Html: return MakeHtmlListingWriter(highlighter, options.Utf8, options.Title);
    case TListingFormat::Tokens: break;
    }
    return MakeTokenListingWriter(highlighter);
}

void WriteListing(const TListingOptions& options, std::string_view text, const THighlighterMaker& makeHighlighter,
                  TOutputBuffer& out, unsigned threads, size_t pieceBytes) {
    std::vector<size_t> starts = threads > 1 ? PieceStarts(text, std::max<size_t>(pieceBytes, 1)) : std::vector<size_t>{0};
    if (starts.size() < 2) {
        const std::unique_ptr<TRuleHighlighter> highlighter = makeHighlighter();
        const std::unique_ptr<TListingWriter> writer = MakeListingWriter(*highlighter, options);
        writer->WriteHead(out);
        highlighter->ResetLineState();
        TLineCursor lines(text);
        uint64_t index = 0;
        writer->WriteLines(lines, WholeText, index, out);
        writer->WriteTail(out);
        return;
    }
    const auto pieceThreads = static_cast<unsigned>(std::min<size_t>(threads, starts.size()));
    TPieceListing pieces(options, text, makeHighlighter, pieceThreads, std::move(starts));
    // The page around an HTML listing is the same whichever highlighter writes it.
    const std::unique_ptr<TRuleHighlighter> highlighter = makeHighlighter();
    const std::unique_ptr<TListingWriter> writer = MakeListingWriter(*highlighter, options);
    writer->WriteHead(out);
    pieces.Run(out);
    writer->WriteTail(out);
}

} // namespace korvel
