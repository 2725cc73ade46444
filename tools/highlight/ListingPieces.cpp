// The listing of a whole text, and the pieces it is cut into so that several threads can list it
// at once. Every thread walks all the lines in order, with a highlighter of its own: it lists its
// own pieces and follows the others' only for their line states (ScanToLineEnd, several times as
// fast as listing), so that it begins each of its pieces in the state a single pass would have
// there. The main thread writes the pieces out in order as they come.
#include "Listings.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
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

// Goes through lines for their states alone.
void FollowLines(TRuleHighlighter& highlighter, TLineCursor& lines, size_t end, uint64_t& index) {
    std::string_view line;
    for (; lines.Position() < end && lines.Next(line); ++index) {
        highlighter.StartLine(line, static_cast<int32_t>(index));
        highlighter.ScanToLineEnd();
    }
}

class TPieceListing {
public:
    TPieceListing(const TListingOptions& options, std::string_view text, const THighlighterMaker& makeHighlighter,
                  unsigned threads, std::vector<size_t> starts)
        : options_(options), text_(text), makeHighlighter_(makeHighlighter), threads_(threads),
          starts_(std::move(starts)), pieces_(starts_.size()) {}

    // Lists every piece and hands each, in order, to `write`.
    template <typename TWrite>
    void Run(TWrite&& write) {
        std::vector<std::jthread> workers;
        for (unsigned thread = 0; thread < threads_; ++thread) {
            workers.emplace_back([this, thread] { Work(thread); });
        }
        for (size_t piece = 0; piece < pieces_.size(); ++piece) {
            std::unique_ptr<TOutputBuffer> listed;
            {
                std::unique_lock lock(mutex_);
                listedChanged_.wait(lock, [&] { return pieces_[piece] != nullptr || failure_; });
                if (failure_) break;
                listed = std::move(pieces_[piece]);
                written_ = piece + 1;
            }
            writtenChanged_.notify_all();
            write(listed->Text());
            // Its memory serves a later piece: fresh memory for every piece would cost a page
            // fault every few kilobytes of output.
            listed->Clear();
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(listed));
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
    // A thread runs ahead of the writing by this many pieces at most, so that memory stays bounded.
    size_t Window() const { return 2 * static_cast<size_t>(threads_); }

    void Work(unsigned thread) {
        try {
            const std::unique_ptr<TRuleHighlighter> highlighter = makeHighlighter_();
            const std::unique_ptr<TListingWriter> writer = MakeListingWriter(*highlighter, options_);
            highlighter->ResetLineState();
            TLineCursor lines(text_);
            uint64_t index = 0;
            for (size_t piece = 0; piece < starts_.size(); ++piece) {
                const size_t end = piece + 1 < starts_.size() ? starts_[piece + 1] : WholeText;
                if (piece % threads_ != thread) {
                    FollowLines(*highlighter, lines, end, index);
                    continue;
                }
                {
                    std::unique_lock lock(mutex_);
                    writtenChanged_.wait(lock, [&] { return piece < written_ + Window() || stopping_; });
                    if (stopping_) return;
                }
                std::unique_ptr<TOutputBuffer> listed;
                {
                    std::lock_guard lock(mutex_);
                    if (!spare_.empty()) {
                        listed = std::move(spare_.back());
                        spare_.pop_back();
                    }
                }
                if (!listed) listed = std::make_unique<TOutputBuffer>();
                writer->WriteLines(lines, end, index, *listed);
                {
                    std::lock_guard lock(mutex_);
                    pieces_[piece] = std::move(listed);
                }
                listedChanged_.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
            }
            listedChanged_.notify_all();
        }
    }

    const TListingOptions& options_;
    std::string_view text_;
    const THighlighterMaker& makeHighlighter_;
    const unsigned threads_;
    const std::vector<size_t> starts_;

    std::mutex mutex_;
    std::condition_variable listedChanged_;
    std::condition_variable writtenChanged_;
    std::vector<std::unique_ptr<TOutputBuffer>> pieces_;  // listed and not yet written
    std::vector<std::unique_ptr<TOutputBuffer>> spare_;   // written, to be filled again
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
    const std::unique_ptr<TRuleHighlighter> highlighter = makeHighlighter();
    const std::unique_ptr<TListingWriter> writer = MakeListingWriter(*highlighter, options);
    writer->WriteHead(out);
    std::vector<size_t> starts = threads > 1 ? PieceStarts(text, std::max<size_t>(pieceBytes, 1)) : std::vector<size_t>{0};
    if (starts.size() < 2) {
        highlighter->ResetLineState();
        TLineCursor lines(text);
        uint64_t index = 0;
        writer->WriteLines(lines, WholeText, index, out);
    } else {
        const auto pieceThreads = static_cast<unsigned>(std::min<size_t>(threads, starts.size()));
        TPieceListing pieces(options, text, makeHighlighter, pieceThreads, std::move(starts));
        pieces.Run([&](std::string_view listed) { out.Write(listed); });
    }
    writer->WriteTail(out);
}

} // namespace korvel
