// The coloured listings. Both cut each line into runs of one look and write a change of colour
// only between runs, and each line of the listing begins and ends in the plain look, so that any
// line of it can be shown alone.
#include "Listings.h"

#include "BlankText.h"
#include "DisplayText.h"
#include "LineSplitting.h"
#include "ListingLooks.h"
#include "RulePaths.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvel {

namespace {

// Ranges where nothing but the line's end changes the range and every token looks alike (a
// comment) are read to the line's end as one token, and runs of blanks as one token: cutting them
// into tokens would change nothing in the listing.
void ReadAsFewTokensAsTheLooksAllow(TRuleHighlighter& highlighter, TLookTable& looks) {
    highlighter.Prepare();
    ForEachRange(highlighter.RootRange(), [&looks](TRuleRange& range) {
        range.ListBlankRunsAsOne = !range.CloseOnTerm;
        if (!range.OnlyLineEndIsIrregular()) return;
        const int look = looks.Of(&range.DefaultAttri);
        bool uniform = looks.Of(&range.NumberAttri) == look;
        for (size_t index = 0; uniform && index < range.SymbolCount(); ++index) {
            const TRuleSymbol& symbol = range.SymbolAt(index);
            uniform = symbol.OpensRange == nullptr && looks.Of(symbol.Attributes) == look;
        }
        range.ListRestOfLineAsOne = uniform;
    });
    looks.NoteLooks(highlighter.RootRange());
}

// Calls `lineStart(line)` before each line the lines `lines` gives before `end`, `run(look, text)`
// for every run of it, and `lineEnd(rest, last)` after it with the part of it after its last token
// (text after a NUL byte, which ends the scan).
template <typename TLineStart, typename TRun, typename TLineEnd>
void ScanRuns(TRuleHighlighter& highlighter, TLineCursor& lines, size_t end, uint64_t& index, TLookTable& looks,
              TLineStart&& lineStart, TRun&& run, TLineEnd&& lineEnd) {
    std::string_view line;
    for (; lines.Position() < end && lines.Next(line); ++index) {
        lineStart(line);
        highlighter.StartLine(line, static_cast<int32_t>(index));
        int runLook = TLookTable::Plain;
        size_t runStart = 0;
        size_t scanned = 0;
        // Views are cut here without substr's bounds checks: every token lies within the line.
        const char* text = line.data();
        highlighter.ReadTokensToLineEnd([&](std::span<const TRuleHighlighter::TTokenRecord> tokens) {
            for (const TRuleHighlighter::TTokenRecord& token : tokens) {
                const int look = looks.OfSymbol(*token.Symbol);
                if (look == runLook) continue;
                const auto start = static_cast<size_t>(token.Begin);
                // Blanks join the run they follow when they would show the same in it.
                if (looks.SameOnBlanks(look, runLook) && IsAllBlank(std::string_view(text + start, static_cast<size_t>(token.End) - start))) {
                    continue;
                }
                if (start > runStart) run(runLook, std::string_view(text + runStart, start - runStart));
                runLook = look;
                runStart = start;
            }
            scanned = static_cast<size_t>(tokens.back().End);
        });
        if (scanned > runStart) run(runLook, std::string_view(text + runStart, scanned - runStart));
        lineEnd(line.substr(scanned), lines.AtEnd());
    }
}

// Writes the lines `lines` gives before `end`, run after run: `change(from, to)` writes what
// changes the look between two runs. Each line ends in the plain look.
template <typename TChange, typename TListed>
void WriteRuns(TRuleHighlighter& highlighter, TLineCursor& lines, size_t end, uint64_t& index, TLookTable& looks,
               const TDisplayText& display, TOutputBuffer& out, TChange&& change, TListed&& listed) {
    int shown = TLookTable::Plain;
    const auto show = [&](int look) {
        if (look == shown) return;
        change(shown, look);
        shown = look;
    };
    // Most lines need nothing shown otherwise: one look at the whole line spares a look at every run.
    bool asIs = false;
    ScanRuns(
        highlighter, lines, end, index, looks, [&](std::string_view line) { asIs = display.ShowsAsIs(line); },
        [&](int look, std::string_view run) {
            show(look);
            if (asIs) {
                out.Append(run);
            } else {
                display.Append(out, run);
            }
        },
        [&](std::string_view rest, bool last) {
            show(TLookTable::Plain);
            display.Append(out, rest);
            if (!last) out.Append('\n');
            listed();
            out.LineEnded();
        });
}

void AppendDecimal(std::string& out, unsigned number) {
    char digits[20];
    out.append(digits, WriteDecimal(digits, number));
}

// The parameters of the escape that selects a look: 24-bit colours, then the styles.
std::string AnsiParameters(const TLook& look) {
    std::string parameters;
    const auto color = [&](const char* selector, const std::optional<TRgb>& rgb) {
        if (!rgb) return;
        if (!parameters.empty()) parameters += ';';
        parameters += selector;
        for (unsigned part : {rgb->Red, rgb->Green, rgb->Blue}) {
            parameters += ';';
            AppendDecimal(parameters, part);
        }
    };
    color("38;2", look.Foreground);
    color("48;2", look.Background);
    for (const auto& [style, code] : {std::pair{fsBold, "1"}, {fsItalic, "3"}, {fsUnderline, "4"}, {fsStrikeOut, "9"}}) {
        if (!(look.Style & style)) continue;
        if (!parameters.empty()) parameters += ';';
        parameters += code;
    }
    return parameters;
}

constexpr std::string_view AnsiReset = "\x1b[0m";

// The escape that goes from one look to another, made once per look: from the plain look it only
// selects; from another it resets and selects in one escape.
class TAnsiEscapes {
public:
    explicit TAnsiEscapes(const TLookTable& looks) : looks_(looks) {}

    std::string_view Between(int from, int to) {
        if (to == TLookTable::Plain) return AnsiReset;
        if (static_cast<size_t>(to) >= escapes_.size()) [[unlikely]] MakeUpTo(to);
        const TEscapes& escapes = escapes_[static_cast<size_t>(to)];
        return from == TLookTable::Plain ? escapes.FromPlain : escapes.FromOther;
    }

private:
    struct TEscapes {
        std::string FromPlain;
        std::string FromOther;
    };
    void MakeUpTo(int look) {
        while (static_cast<int>(escapes_.size()) <= look) {
            const std::string parameters = AnsiParameters(looks_.Look(static_cast<int>(escapes_.size())));
            escapes_.push_back({"\x1b[" + parameters + "m", "\x1b[0;" + parameters + "m"});
        }
    }

    const TLookTable& looks_;
    std::vector<TEscapes> escapes_;
};

class TAnsiListingWriter final : public TListingWriter {
public:
    TAnsiListingWriter(TRuleHighlighter& highlighter, bool utf8)
        : highlighter_(highlighter), looks_(highlighter.RootRange()), escapes_(looks_), display_(utf8, false) {
        ReadAsFewTokensAsTheLooksAllow(highlighter_, looks_);
    }

    void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) override {
        WriteRuns(
            highlighter_, lines, end, index, looks_, display_, out,
            [&](int from, int to) { out.Append(escapes_.Between(from, to)); },
            [&] { LineListed(highlighter_, out); });
    }

private:
    TRuleHighlighter& highlighter_;
    TLookTable looks_;
    TAnsiEscapes escapes_;
    const TDisplayText display_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeAnsiListingWriter(TRuleHighlighter& highlighter, bool utf8) {
    return std::make_unique<TAnsiListingWriter>(highlighter, utf8);
}

namespace {

std::string CssDeclarations(const TLook& look) {
    std::string declarations;
    const auto color = [&](const char* property, const std::optional<TRgb>& rgb) {
        if (!rgb) return;
        constexpr char hex[] = "0123456789abcdef";
        declarations += property;
        declarations += ":#";
        for (uint8_t part : {rgb->Red, rgb->Green, rgb->Blue}) {
            declarations += hex[part >> 4];
            declarations += hex[part & 15];
        }
        declarations += ';';
    };
    color("color", look.Foreground);
    color("background-color", look.Background);
    if (look.Style & fsBold) declarations += "font-weight:bold;";
    if (look.Style & fsItalic) declarations += "font-style:italic;";
    if (look.Style & (fsUnderline | fsStrikeOut)) {
        declarations += "text-decoration:";
        if (look.Style & fsUnderline) declarations += " underline";
        if (look.Style & fsStrikeOut) declarations += " line-through";
        declarations += ';';
    }
    return declarations;
}

// The tag that opens a run of a look: a class of the page's style sheet for the looks of the
// rules, made once per look.
class THtmlSpans {
public:
    explicit THtmlSpans(const TLookTable& looks) : looks_(looks) {}

    std::string StyleSheet() const {
        std::string sheet;
        for (int look = TLookTable::Plain + 1; look < looks_.TreeCount(); ++look) {
            sheet += ".s";
            AppendDecimal(sheet, static_cast<unsigned>(look));
            sheet += " { " + CssDeclarations(looks_.Look(look)) + " }\n";
        }
        return sheet;
    }

    std::string_view Opening(int look) {
        while (static_cast<int>(openings_.size()) <= look) {
            const int next = static_cast<int>(openings_.size());
            if (next < looks_.TreeCount()) {
                openings_.push_back("<span class=\"s" + std::to_string(next) + "\">");
            } else {
                // A look from outside the rules' tree has no class.
                openings_.push_back("<span style=\"" + CssDeclarations(looks_.Look(next)) + "\">");
            }
        }
        return openings_[static_cast<size_t>(look)];
    }

private:
    const TLookTable& looks_;
    std::vector<std::string> openings_;
};

class THtmlListingWriter final : public TListingWriter {
public:
    THtmlListingWriter(TRuleHighlighter& highlighter, bool utf8, std::string_view title)
        : highlighter_(highlighter), looks_(highlighter.RootRange()), spans_(looks_), display_(utf8, true),
          titleDisplay_(true, true), title_(NameAsUtf8(title)) {
        ReadAsFewTokensAsTheLooksAllow(highlighter_, looks_);
    }

    void WriteHead(TOutputBuffer& out) override {
        out.Append("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
        titleDisplay_.Append(out, title_);
        out.Append("</title>\n<style>\npre { font-family: monospace; tab-size: 8; }\n");
        out.Append(spans_.StyleSheet());
        // A page drops the line break right after <pre>: this one, so that a text's own first
        // line, even an empty one, stays.
        out.Append("</style>\n</head>\n<body>\n<pre>\n");
    }

    void WriteTail(TOutputBuffer& out) override { out.Append("</pre>\n</body>\n</html>\n"); }

    void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) override {
        WriteRuns(
            highlighter_, lines, end, index, looks_, display_, out,
            [&](int from, int to) {
                if (from != TLookTable::Plain) out.Append("</span>");
                if (to != TLookTable::Plain) out.Append(spans_.Opening(to));
            },
            [&] { LineListed(highlighter_, out); });
    }

private:
    TRuleHighlighter& highlighter_;
    TLookTable looks_;
    THtmlSpans spans_;
    const TDisplayText display_;
    const TDisplayText titleDisplay_;  // file names are UTF-8 whatever the text is
    const std::string title_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeHtmlListingWriter(TRuleHighlighter& highlighter, bool utf8, std::string_view title) {
    return std::make_unique<THtmlListingWriter>(highlighter, utf8, title);
}

} // namespace korvel
