// Searching a document for what the user looks for. A matcher finds the matches in one line of
// bytes (a literal text here; regular expressions live in the Qt layer, RegexMatcher.h); the
// searches over a text's lines are built on it: the next or previous match from a position,
// wrapping at the ends, the count of every match and the place of one among them, and the
// replacements of the matches in a range. The long ones run in steps of a bounded number of
// bytes, a long line a piece at a time, so that the user interface can go on between two steps.
//
// Matches are found in the characters the document shows (its bytes decoded by its encoding),
// never in the bytes themselves: a Russian word finds its match in a Windows-1251 document as in
// a UTF-8 one. A match lies within one line, starts and ends on character boundaries and is given
// as byte offsets into its line. The matches of a line do not overlap. A match may be empty (a
// regular expression's "^", "$", "\b"); after an empty match a search moves on one character.
//
// A search keeps references to the lines and the matcher it was given: both must outlive it, and
// the lines must not change while it runs (start a new one after a change).
#pragma once

#include "TextCodec.h"
#include "TextLines.h"
#include "TextPosition.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TLineMatch {
    int Start = 0;
    int End = 0;
    bool Empty() const { return Start == End; }
    bool operator==(const TLineMatch&) const = default;
};

struct TSearchOptions {
    bool MatchCase = false;
    // A match must not have a word character right outside an end that is a word character.
    bool WholeWords = false;
};

// Whether a character belongs to a word, for whole-word searches.
using TWordTest = std::function<bool(char32_t)>;

// The most of a line one step of a long search looks through, and the most a step may take
// beyond its budget: a longer line is searched a piece at a time.
constexpr int SearchPieceBytes = 64 * 1024;
// What a line costs a step beyond its bytes, so that a step over many empty lines ends too.
constexpr int SearchLineCost = 32;
// The bytes of one step of the find bar's searches and counts: what a key that starts one waits
// for at most, and how finely the slices between the window's events are cut.
constexpr int64_t SearchStepBytes = 256 * 1024;

// The `to` of a search that runs to the end of `line`, an empty match there included.
inline int PastLineEnd(std::string_view line) { return static_cast<int>(line.size()) + 1; }

class ILineMatcher {
public:
    virtual ~ILineMatcher() = default;
    // Appends the matches of `line` that start at or after `from` and before `to`, from left to
    // right, as a search that stands at `from` finds them, and returns where such a search goes
    // on: `to` (on the next character boundary), or the end of the last match when that reaches
    // further. `from` is a character boundary; a search of the whole line is the same as one
    // from 0 to PastLineEnd, or as any run of calls that each start where the one before ended.
    virtual int FindInRange(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const = 0;
    // Every match of `line`.
    void FindInLine(std::string_view line, std::vector<TLineMatch>& matches) const {
        FindInRange(line, 0, PastLineEnd(line), matches);
    }
    // The byte ranges of the groups of `match` (group 0 is the match itself), for replacements
    // that refer to them. A group that took part in nothing is empty. Without groups of its own a
    // matcher gives group 0 alone.
    virtual void GroupsOf(std::string_view line, TLineMatch match, std::vector<TLineMatch>& groups) const;
};

// Whether `match` of `line` stands as a whole word: at each end that is a word character, the
// character outside is none.
bool IsWholeWordMatch(std::string_view line, TLineMatch match, TTextEncoding encoding, const TWordTest& isWordChar);

// The first character boundary at or after `byte` (the line's length past its end).
int CharBoundaryFrom(std::string_view line, int byte, TTextEncoding encoding);

// A text looked for as it is written, with or without regard to letter case (Cyrillic and Greek
// letters fold as Latin ones do).
class TLiteralMatcher final : public ILineMatcher {
public:
    // `isWordChar` is needed for whole words only. An empty text matches nothing.
    TLiteralMatcher(std::u32string_view text, TTextEncoding encoding, TSearchOptions options,
                    TWordTest isWordChar = {});

    int FindInRange(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const override;

private:
    // The character at `pos` as it is compared (folded unless case matters); moves `pos` past it.
    char32_t CompareCharAt(std::string_view line, size_t& pos) const;
    bool IsCharStart(std::string_view line, size_t pos) const;
    // The search of bytes that are each a character alone, skipping ahead by the last byte of
    // each window (Boyer-Moore-Horspool on the characters the bytes stand for). Returns the end
    // of the last match, or `from`.
    int FindInSingleBytes(std::string_view line, int from, int to, std::vector<TLineMatch>& matches) const;
    bool AllSingleBytes(std::string_view bytes) const;
    // Marks the first bytes of the characters of more than one byte that are compared as
    // `compared`; false when there are none.
    bool MultiByteLeads(char32_t compared, std::array<bool, 256>& leads) const;

    std::u32string needle_;
    TTextEncoding encoding_;
    TSearchOptions options_;
    TWordTest isWordChar_;
    // For each byte that is a character on its own in this encoding, that character as compared.
    std::array<char32_t, 256> byteChars_{};
    std::array<bool, 256> singleByte_{};
    // The bytes a match can start at: a quick test before any decoding.
    std::array<bool, 256> canStart_{};
    // Whether every character looked for is a single byte's (ASCII in UTF-8), so that lines of
    // single bytes can be searched byte by byte; how far a window moves on after its last byte.
    bool singleByteNeedle_ = false;
    bool everyByteSingle_ = false;
    bool multiByteReaches_ = false;  // a character of several bytes is compared as one looked for
    // Some character looked for has no byte that stands for it alone.
    bool needleUnencodable_ = false;
    std::array<int, 256> skip_{};
};

// A search of one line a piece at a time: the matches that start from `from` up to `to`, as one
// search of that range finds them, each piece at most SearchPieceBytes long.
class TLinePieces {
public:
    void Start(int from, int to) {
        next_ = from;
        to_ = to;
    }
    bool Done() const { return next_ >= to_; }
    // Where the next piece starts.
    int Next() const { return next_; }
    // Searches the next piece, appending its matches; returns the bytes it went over.
    int Step(std::string_view line, const ILineMatcher& matcher, std::vector<TLineMatch>& matches);

private:
    int next_ = 0;
    int to_ = 0;
};

enum class TSearchDirection { Forward, Backward };

struct TSearchHit {
    TTextRange Range;
    bool Wrapped = false;  // found only after going round the end (the start) of the text
};

// One search for the next match after a position (forward: the first that starts at or after
// it) or the one before it (backward: the last that starts before it), going on from the other
// end of the text when it reaches one, until it is back where it began.
class TSearchRun {
public:
    // With `skipEmptyAtFrom`, an empty match right at `from` is where the search stands, not the
    // next one: a forward search finds it only after going round.
    TSearchRun(const TTextLines& lines, const ILineMatcher& matcher, TTextPos from, TSearchDirection direction,
               bool skipEmptyAtFrom = false);

    // Searches on for about `byteBudget` more bytes (at most a piece more); true once the
    // search is over.
    bool Advance(int64_t byteBudget);
    bool Finished() const { return finished_; }
    // Once finished: the match, none when the text holds none.
    const std::optional<TSearchHit>& Hit() const { return hit_; }

private:
    // Sets up the search of the next line; false when every line was searched.
    bool BeginLine();
    bool Wanted(const TLineMatch& match) const;

    const TTextLines& lines_;
    const ILineMatcher& matcher_;
    TTextPos from_;
    TSearchDirection direction_;
    bool skipEmptyAtFrom_;
    int lineCount_;
    int step_ = 0;  // lines begun so far; the line of `from` comes first and, once more, last
    bool finished_ = false;
    std::optional<TSearchHit> hit_;
    // The line being searched.
    int line_ = -1;
    bool inLine_ = false;
    bool firstLine_ = false;
    bool lastLine_ = false;
    bool wrapped_ = false;
    TLinePieces pieces_;
    std::optional<TLineMatch> lastWanted_;  // backward: the last match wanted so far in the line
    std::vector<TLineMatch> matches_;
};

// The whole search at once.
std::optional<TSearchHit> FindMatch(const TTextLines& lines, const ILineMatcher& matcher, TTextPos from,
                                    TSearchDirection direction, bool skipEmptyAtFrom = false);

// The count of every match of a text, made in steps. Where the count stands is noted every so
// many lines or bytes (a long line is noted within), so that the number of a match among all of
// them is known by counting again from the nearest note only.
class TMatchCount {
public:
    TMatchCount(const TTextLines& lines, const ILineMatcher& matcher);

    // Counts on for about `byteBudget` more bytes (at most a piece more); true once the whole
    // text is counted.
    bool Advance(int64_t byteBudget);
    bool Finished() const { return line_ >= lines_.Count(); }
    // The matches counted so far.
    int64_t Total() const { return total_; }
    // The matches that start before `pos`. Only once finished.
    int64_t CountBefore(TTextPos pos) const;

private:
    static constexpr int NoteEveryLines = 1024;
    static constexpr int64_t NoteEveryBytes = SearchPieceBytes;

    // Where the count went on from, with the matches that start before it.
    struct TNote {
        TTextPos Resume;
        int64_t Before = 0;
    };

    const TTextLines& lines_;
    const ILineMatcher& matcher_;
    int line_ = 0;
    bool inLine_ = false;
    TLinePieces pieces_;
    int64_t total_ = 0;
    std::vector<TNote> notes_;
    int64_t bytesSinceNote_ = 0;
    int linesSinceNote_ = 0;
    mutable std::vector<TLineMatch> matches_;
};

// Every match within `range`, in text order; an empty match at its end only when that is the end
// of the text (a selection of whole lines does not take in the start of the line after them).
// The first line is searched from the range's start.
std::vector<TTextRange> MatchesWithin(const TTextLines& lines, const ILineMatcher& matcher, TTextRange range);

// A text the encoding of a document cannot hold; the characters it lacks, each once.
class TUnencodableTextError : public std::runtime_error {
public:
    TUnencodableTextError(std::u32string characters, TTextEncoding encoding);
    const std::u32string& Characters() const { return characters_; }
    TTextEncoding Encoding() const { return encoding_; }

private:
    std::u32string characters_;
    TTextEncoding encoding_;
};

// Whether `encoding` has a character for `c` (which then decodes back to `c`).
bool EncodingHolds(TTextEncoding encoding, char32_t c);

// A replacement as the user typed it, made into the bytes of a document's encoding: plain text
// and, for regular expressions, references to the groups of the match.
class TReplacementTemplate {
public:
    // With `withGroups`, "\N" and "$N" (N a digit) stand for group N, "\t" for a tab, "\n" for a
    // line break (an LF, which the document writes as its own line break), "\\" for a backslash
    // and "$$" for a "$"; every other character stays as typed ("'$'", "C:\dir"). Line breaks
    // typed are dropped. Throws TUnencodableTextError for characters the encoding cannot hold;
    // none is written as '?'.
    TReplacementTemplate(std::u32string_view text, bool withGroups, TTextEncoding encoding);

    // The bytes that replace `match` of `line`: the groups are copied byte for byte.
    std::string Expand(std::string_view line, TLineMatch match, const ILineMatcher& matcher) const;

private:
    struct TPiece {
        std::string Bytes;
        int Group = -1;  // the group this piece copies, or -1 for Bytes
    };
    std::vector<TPiece> pieces_;
    mutable std::vector<TLineMatch> groups_;
};

// The replacements of every match within `range` (as MatchesWithin finds them), in text order.
std::vector<TTextReplacement> PlanReplacements(const TTextLines& lines, const ILineMatcher& matcher,
                                               TTextRange range, const TReplacementTemplate& replacement);

} // namespace korvel
