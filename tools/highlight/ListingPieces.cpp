// The listing of a whole text, and the pieces it is cut into so that several threads can list it
// at once. Each thread lists whole pieces as if no range were open at their start (which is how
// most pieces of most texts begin) and keeps the range in force after each of their lines. The
// main thread writes the pieces out in order. Where the piece before did end inside a range, it
// lists the piece's lines again from that range until one ends in the range the first listing had
// there: from that line on equal states and equal text give equal tokens, so the rest of the first
// listing stands. Either way the output is that of one pass.
//
// A file is not read whole first: the main thread reads it once through, a block at a time, to
// find the pieces (and whether it is UTF-8), and the threads start on each piece as soon as it is
// found, reading its bytes themselves.
#include "Listings.h"

#include "FileDescriptor.h"
#include "FileErrors.h"
#include "FileIO.h"
#include "LineSplitting.h"
#include "RulePaths.h"
#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace korvel {

namespace {

constexpr size_t WholeText = std::string_view::npos;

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

    // Lists the line `lines` stands at and answers the number of the range in force after it.
    size_t ListLine(TLineCursor& lines, uint64_t& index, TOutputBuffer& out) {
        Writer->WriteLines(lines, lines.Position() + 1, index, out);
        return Numbers.Of(Highlighter->LineState());
    }

    // Lists the lines of `text`, which go on from where the highlighter stands: all of them when
    // `last` is set, else those before the line break that ends it.
    void ListText(std::string_view text, bool last, uint64_t firstLine, TOutputBuffer& out) {
        TLineCursor lines(text);
        uint64_t index = firstLine;
        Writer->WriteLines(lines, last ? WholeText : text.size(), index, out);
    }

    std::unique_ptr<TRuleHighlighter> Highlighter;
    std::unique_ptr<TListingWriter> Writer;
    TRangeNumbers Numbers;
};

constexpr size_t RootNumber = 0;

// A piece of whole lines: every piece but the last ends right after a line break.
struct TPiece {
    size_t Start = 0;
    size_t End = 0;
    uint64_t FirstLine = 0;
    bool Last = false;
};

// Where the pieces are found, and their bytes.
class TPieceSource {
public:
    virtual ~TPieceSource() = default;
    // Finds the pieces in order and hands each to `found`; answers whether the text is UTF-8.
    virtual bool FindPieces(const std::function<void(const TPiece&)>& found) const = 0;
    // The bytes of `piece`, read into `buffer` and answered as all of it where they have to be read.
    virtual std::string_view Read(const TPiece& piece, std::string& buffer) const = 0;
};

// Pieces of a text in memory.
class TTextPieces final : public TPieceSource {
public:
    TTextPieces(std::string_view text, size_t pieceBytes, bool utf8) : text_(text), pieceBytes_(pieceBytes), utf8_(utf8) {}

    bool FindPieces(const std::function<void(const TPiece&)>& found) const override {
        TPiece piece;
        for (;;) {
            const size_t next = NextStart(piece.Start);
            piece.Last = next == WholeText;
            piece.End = piece.Last ? text_.size() : next;
            found(piece);
            if (piece.Last) return utf8_;
            piece.FirstLine += CountLineBreaks(text_.substr(piece.Start, piece.End - piece.Start));
            piece.Start = piece.End;
        }
    }

    std::string_view Read(const TPiece& piece, std::string&) const override {
        return text_.substr(piece.Start, piece.End - piece.Start);
    }

private:
    // The line start at least pieceBytes_ after `start`, or npos when the text ends first.
    size_t NextStart(size_t start) const {
        size_t at = start + pieceBytes_;
        while (at < text_.size() && text_[at] != '\n' && text_[at] != '\r') ++at;
        if (at >= text_.size()) return WholeText;
        ++at;
        if (text_[at - 1] == '\r' && at < text_.size() && text_[at] == '\n') ++at;
        return at < text_.size() ? at : WholeText;
    }

    std::string_view text_;
    const size_t pieceBytes_;
    const bool utf8_;
};

// Pieces of a file: each block read ends a piece at its last complete line break.
class TFilePieces final : public TPieceSource {
public:
    TFilePieces(int fd, const std::string& path, size_t pieceBytes) : fd_(fd), path_(path), pieceBytes_(pieceBytes) {}

    bool FindPieces(const std::function<void(const TPiece&)>& found) const override {
        std::string block;
        size_t held = 0;  // bytes at the start of `block` that belong to the next piece
        TPiece piece;
        bool utf8 = true;
        for (;;) {
            if (block.size() < held + pieceBytes_) block.resize(held + pieceBytes_);
            const ssize_t got = ReadAt(fd_, block.data() + held, block.size() - held, static_cast<off_t>(piece.Start + held));
            if (got < 0) throw FileOpenError(path_, errno);
            const size_t size = held + static_cast<size_t>(got);
            const std::string_view bytes(block.data(), size);
            if (got == 0) {
                piece.End = piece.Start + size;
                piece.Last = true;
                utf8 = utf8 && IsValidUtf8(bytes);
                found(piece);
                return utf8;
            }
            // The bytes held from before have no line break that could end a piece, except that
            // the last of them may be a CR.
            const size_t cut = CompleteLines(bytes, held > 0 ? held - 1 : 0);
            if (cut == 0) {
                held = size;  // a line longer than the block: read on
                continue;
            }
            const std::string_view lines = bytes.substr(0, cut);
            utf8 = utf8 && IsValidUtf8(lines);
            piece.End = piece.Start + cut;
            found(piece);
            piece.FirstLine += CountLineBreaks(lines);
            piece.Start = piece.End;
            held = size - cut;
            std::memmove(block.data(), block.data() + cut, held);
        }
    }

    std::string_view Read(const TPiece& piece, std::string& buffer) const override {
        buffer.resize(piece.End - piece.Start);
        const ssize_t got = ReadAt(fd_, buffer.data(), buffer.size(), static_cast<off_t>(piece.Start));
        if (got < 0) throw FileOpenError(path_, errno);
        // The file got shorter since it was looked through.
        if (static_cast<size_t>(got) < buffer.size()) throw FileOpenError(path_, "It changed while it was read.");
        return buffer;
    }

private:
    // The length of the complete lines at the start of `bytes`: up to the last line break at or
    // after `from`, unless that is a CR at the very end, which an LF in the next block may join;
    // 0 when there is none.
    static size_t CompleteLines(std::string_view bytes, size_t from) {
        for (size_t at = bytes.size(); at-- > from;) {
            if (bytes[at] == '\n' || (bytes[at] == '\r' && at + 1 < bytes.size())) return at + 1;
        }
        return 0;
    }

    const int fd_;
    const std::string& path_;
    const size_t pieceBytes_;
};

struct TListedPiece {
    TPiece Piece;
    // The text: a view of it, or, where it had to be read, the buffer itself (a view of a string
    // would not survive moving it).
    std::string_view View;
    bool InBuffer = false;
    std::string Buffer;
    // Too large to hold its listing (a line of many megabytes): the writer lists it in its turn,
    // straight into the output.
    bool ForWriter = false;
    const TLister* Lister = nullptr;
    std::unique_ptr<TOutputBuffer> Output;
    // The ranges after its lines are in its lister's tree.
    std::vector<TListingWriter::TLineEnd> Lines;

    size_t StateAfter(size_t line) const { return Lister->Numbers.Of(Lines[line].StateAfter); }
    std::string_view Text() const { return InBuffer ? std::string_view(Buffer) : View; }
    TLineCursor Cursor() const { return TLineCursor(Text()); }
    // A piece that is not the last ends after a line break: the empty line after it is the next
    // piece's.
    size_t End() const { return Piece.Last ? WholeText : Text().size(); }
    void Read(const TPieceSource& source) {
        View = source.Read(Piece, Buffer);
        InBuffer = View.data() == Buffer.data();
    }
};

class TPieceListing {
public:
    // A piece of more than `largePiece` bytes is left to the writer.
    TPieceListing(const TListingOptions& options, const TPieceSource& source, const THighlighterMaker& makeHighlighter,
                  unsigned threads, size_t largePiece)
        : options_(options), source_(source), makeHighlighter_(makeHighlighter), threads_(threads),
          largePiece_(largePiece), listers_(threads) {}

    // Lists every piece the source finds and writes them, in order, to `out`; false, with nothing
    // written, when `accept` refuses what the source answers (whether the text is UTF-8).
    template <typename TAccept>
    bool Run(TAccept&& accept, TOutputBuffer& out) {
        std::vector<std::jthread> workers;
        for (unsigned thread = 0; thread < threads_; ++thread) {
            workers.emplace_back([this, thread] { Work(listers_[thread]); });
        }
        bool accepted = false;
        try {
            const bool utf8 = source_.FindPieces([this](const TPiece& piece) {
                {
                    std::lock_guard lock(mutex_);
                    found_.push_back(piece);
                }
                workChanged_.notify_all();
            });
            {
                std::lock_guard lock(mutex_);
                allFound_ = true;
            }
            workChanged_.notify_all();
            accepted = accept(utf8);
            if (accepted) WriteInOrder(out);
        } catch (...) {
            Fail(std::current_exception());
        }
        Stop();
        workers.clear();
        if (failure_) std::rethrow_exception(failure_);
        return accepted;
    }

private:
    // The threads run ahead of the writing by this many pieces at most, so that memory stays bounded.
    size_t Window() const { return 8 * static_cast<size_t>(threads_); }

    void WriteInOrder(TOutputBuffer& out) {
        std::unique_ptr<TLister> own;
        size_t stateBefore = RootNumber;
        for (size_t piece = 0; piece < found_.size(); ++piece) {
            TListedPiece listed;
            {
                std::unique_lock lock(mutex_);
                listedChanged_.wait(lock, [&] { return listed_.contains(piece) || failure_; });
                if (failure_) return;
                listed = std::move(listed_.at(piece));
                listed_.erase(piece);
                written_ = piece + 1;
            }
            workChanged_.notify_all();
            if (!own && (listed.ForWriter || stateBefore != RootNumber)) {
                own = std::make_unique<TLister>(makeHighlighter_, options_);
            }
            if (listed.ForWriter) {
                // From the state before it, as one pass would.
                own->Highlighter->SetLineState(own->Numbers.State(stateBefore));
                listed.Read(source_);
                own->ListText(listed.Text(), listed.Piece.Last, listed.Piece.FirstLine, out);
                stateBefore = own->Numbers.Of(own->Highlighter->LineState());
                listed.Buffer = std::string();
                continue;
            }
            size_t outputFrom = 0;
            if (stateBefore != RootNumber) {
                // The piece began inside a range: its lines again from there, up to the first that
                // ends as listed.
                own->Highlighter->SetLineState(own->Numbers.State(stateBefore));
                TLineCursor lines = listed.Cursor();
                uint64_t index = listed.Piece.FirstLine;
                outputFrom = WholeText;
                for (size_t line = 0; line < listed.Lines.size(); ++line) {
                    stateBefore = own->ListLine(lines, index, out);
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

    // `made` is the thread's own lister, made here so that the threads make theirs at once; it
    // outlives the thread, since the main thread reads the states of the pieces it listed.
    void Work(std::unique_ptr<TLister>& made) {
        try {
            made = std::make_unique<TLister>(makeHighlighter_, options_);
            TLister& lister = *made;
            for (;;) {
                size_t piece = 0;
                TListedPiece listed;
                bool forWriter = false;
                {
                    std::unique_lock lock(mutex_);
                    workChanged_.wait(lock, [&] {
                        return stopping_ || (next_ < found_.size() && next_ < written_ + Window()) ||
                               (allFound_ && next_ >= found_.size());
                    });
                    if (stopping_ || next_ >= found_.size()) return;
                    piece = next_++;
                    listed.Piece = found_[piece];
                    forWriter = listed.Piece.End - listed.Piece.Start > largePiece_;
                    if (forWriter) {
                        listed.ForWriter = true;
                        listed_.emplace(piece, std::move(listed));
                    } else if (!spare_.empty()) {
                        TListedPiece& spare = spare_.back();
                        listed.Buffer = std::move(spare.Buffer);
                        listed.Output = std::move(spare.Output);
                        listed.Lines = std::move(spare.Lines);
                        spare_.pop_back();
                    }
                }
                if (forWriter) {
                    listedChanged_.notify_all();
                    continue;
                }
                if (!listed.Output) listed.Output = std::make_unique<TOutputBuffer>();
                listed.Lister = &lister;
                listed.Read(source_);
                lister.Highlighter->ResetLineState();
                TLineCursor lines = listed.Cursor();
                uint64_t index = listed.Piece.FirstLine;
                lister.Writer->RecordLineEnds(&listed.Lines);
                lister.Writer->WriteLines(lines, listed.End(), index, *listed.Output);
                lister.Writer->RecordLineEnds(nullptr);
                {
                    std::lock_guard lock(mutex_);
                    listed_.emplace(piece, std::move(listed));
                }
                listedChanged_.notify_all();
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workChanged_.notify_all();
    }

    void Fail(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = failure;
            stopping_ = true;
        }
        listedChanged_.notify_all();
        workChanged_.notify_all();
    }

    const TListingOptions& options_;
    const TPieceSource& source_;
    const THighlighterMaker& makeHighlighter_;
    const unsigned threads_;
    const size_t largePiece_;
    std::vector<std::unique_ptr<TLister>> listers_;  // one a thread

    std::mutex mutex_;
    // Told when a piece is found, when the writing moves on, and when it all stops.
    std::condition_variable workChanged_;
    std::condition_variable listedChanged_;
    std::vector<TPiece> found_;
    bool allFound_ = false;
    std::unordered_map<size_t, TListedPiece> listed_;  // listed and not yet written
    std::vector<TListedPiece> spare_;                  // written, their memory to be used again
    size_t next_ = 0;                                  // the first piece no thread has taken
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

namespace {

// A piece this much larger than the pieces are cut is mostly one long line.
size_t LargePiece(size_t pieceBytes) {
    return 16 * std::max<size_t>(pieceBytes, 1);
}

} // namespace

void WriteListing(const TListingOptions& options, std::string_view text, const THighlighterMaker& makeHighlighter,
                  TOutputBuffer& out, unsigned threads, size_t pieceBytes) {
    // The page around the lines is the same whichever highlighter writes it.
    TLister page(makeHighlighter, options);
    page.Writer->WriteHead(out);
    if (threads < 2 || text.size() <= pieceBytes) {
        page.ListText(text, true, 0, out);
    } else {
        TTextPieces pieces(text, std::max<size_t>(pieceBytes, 1), options.Utf8);
        TPieceListing listing(options, pieces, makeHighlighter, threads, LargePiece(pieceBytes));
        listing.Run([](bool) { return true; }, out);
    }
    page.Writer->WriteTail(out);
}

void WriteFileListing(TListingOptions options, const std::string& path, const THighlighterMaker& makeHighlighter,
                      TOutputBuffer& out, unsigned threads, size_t pieceBytes) {
    size_t size = 0;
    const FileDescriptor fd(OpenRegularFileForReading(path, size));
    TFilePieces pieces(fd.get(), path, std::max<size_t>(pieceBytes, 1));
    if (threads < 2) {
        // Looked through first, then listed a piece at a time, in one buffer.
        std::vector<TPiece> found;
        options.Utf8 = pieces.FindPieces([&](const TPiece& piece) { found.push_back(piece); });
        TLister lister(makeHighlighter, options);
        lister.Writer->WriteHead(out);
        std::string buffer;
        for (const TPiece& piece : found) lister.ListText(pieces.Read(piece, buffer), piece.Last, piece.FirstLine, out);
        lister.Writer->WriteTail(out);
        return;
    }
    // Most texts are UTF-8, so the threads start on that guess; if the file proves otherwise, its
    // listing starts again before anything is written.
    for (const bool utf8 : {true, false}) {
        options.Utf8 = utf8;
        TPieceListing listing(options, pieces, makeHighlighter, threads, LargePiece(pieceBytes));
        std::unique_ptr<TLister> page;
        const bool written = listing.Run(
            [&](bool isUtf8) {
                if (isUtf8 != utf8) return false;
                page = std::make_unique<TLister>(makeHighlighter, options);
                page->Writer->WriteHead(out);
                return true;
            },
            out);
        if (written) {
            page->Writer->WriteTail(out);
            return;
        }
    }
}

} // namespace korvel
