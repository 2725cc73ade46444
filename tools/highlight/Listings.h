// The three outputs of korvel-highlight: the token records, a terminal listing coloured with
// 24-bit escapes, and a standalone HTML page. The lines of the text (cut at CR LF, LF or CR) are
// scanned in order from the root range, as an editor's full rescan does.
//
// The coloured listings change colour only where the look changes: adjacent tokens that look the
// same are one run, and so are blanks between tokens wherever they would show the same. Each of
// their lines begins and ends in the plain look, so that any line can be shown alone.
#pragma once

#include "LineSplitting.h"
#include "ListingLooks.h"
#include "OutputBuffer.h"
#include "RuleHighlighter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

enum class TListingFormat { Tokens, Ansi, Html };

struct TListingOptions {
    TListingFormat Format = TListingFormat::Tokens;
    // Text that is not UTF-8 is shown as Windows-1251.
    bool Utf8 = true;
    std::string Title;  // of the HTML page
};

// A listing's writer, bound to one highlighter. It lists a text a piece of whole lines at a time,
// its highlighter going on from where the previous piece ended; the pieces' listings one after the
// other are the listing of them all.
class TListingWriter {
public:
    // Where a line's listing ends in the output, and the range in force after the line.
    struct TLineEnd {
        TLineState StateAfter;
        size_t OutputEnd;
    };

    virtual ~TListingWriter() = default;
    // With a list, every line listed adds its end to it (for output kept in memory); with nullptr,
    // none does.
    void RecordLineEnds(std::vector<TLineEnd>* lineEnds) { lineEnds_ = lineEnds; }
    // What comes before the first line and after the last: the page around an HTML listing.
    virtual void WriteHead(TOutputBuffer&) {}
    virtual void WriteTail(TOutputBuffer&) {}
    // Lists the lines `lines` gives while it stands before `end` (a line start, or npos for the
    // rest of the text). `index` is the number of the next line and moves on with it.
    virtual void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) = 0;

protected:
    // Each writer calls this after each line.
    void LineListed(const TRuleHighlighter& highlighter, const TOutputBuffer& out) {
        if (lineEnds_ != nullptr) lineEnds_->push_back({highlighter.LineState(), out.Text().size()});
    }

private:
    std::vector<TLineEnd>* lineEnds_ = nullptr;
};

std::unique_ptr<TListingWriter> MakeTokenListingWriter(TRuleHighlighter& highlighter);
std::unique_ptr<TListingWriter> MakeAnsiListingWriter(TRuleHighlighter& highlighter, bool utf8);
// The colours a coloured page shows: the looks of the rules' attribute sets, and the page's own
// text and background (the plain look), which by default are the reader's.
struct TPageColours {
    TLookOfAttributes LookOf = OwnLook;
    std::optional<TRgb> Text;
    std::optional<TRgb> Background;
};

std::unique_ptr<TListingWriter> MakeHtmlListingWriter(TRuleHighlighter& highlighter, bool utf8, std::string_view title,
                                                      const TPageColours& colours = {});
// Rich text for word processors (a document in a fixed-width font, colours by a colour table). A
// look from outside the rules' tree has no entry in the table and shows in the page's colours.
std::unique_ptr<TListingWriter> MakeRtfListingWriter(TRuleHighlighter& highlighter, bool utf8,
                                                     const TPageColours& colours = {});
std::unique_ptr<TListingWriter> MakeListingWriter(TRuleHighlighter& highlighter, const TListingOptions& options);

// A new highlighter with the listing's rules loaded.
using THighlighterMaker = std::function<std::unique_ptr<TRuleHighlighter>()>;

// Writes the listing of `text`. With more than one thread, and a text of more than one piece of
// `pieceBytes` or so, the pieces are listed at the same time, each thread with a highlighter of
// its own, each piece as if no range were open at its start and listed again where one was; the
// output is the same, byte for byte.
void WriteListing(const TListingOptions& options, std::string_view text, const THighlighterMaker& makeHighlighter,
                  TOutputBuffer& out, unsigned threads = 1, size_t pieceBytes = size_t{1} << 18);

// Writes the listing of the regular file `path` as WriteListing does, without reading it whole:
// whether it is UTF-8 is found out on the way (options.Utf8 is not used). On one thread the file
// is looked through first and then listed a piece at a time. Throws FileOpenError when it cannot
// be read.
void WriteFileListing(TListingOptions options, const std::string& path, const THighlighterMaker& makeHighlighter,
                      TOutputBuffer& out, unsigned threads, size_t pieceBytes = size_t{1} << 18);

} // namespace korvel
