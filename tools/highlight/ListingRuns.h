// What the coloured listings share: the scan of lines into runs of one look, and their writing
// with a change of look only between runs.
#pragma once

#include "BlankText.h"
#include "LineSplitting.h"
#include "ListingLooks.h"
#include "OutputBuffer.h"
#include "RuleHighlighter.h"
#include "RulePaths.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvel {

// Ranges where nothing but the line's end changes the range and every token looks alike (a
// comment) are read to the line's end as one token, and runs of blanks as one token: cutting them
// into tokens would change nothing in the listing.
inline void ReadAsFewTokensAsTheLooksAllow(TRuleHighlighter& highlighter, TLookTable& looks) {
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
// changes the look between two runs, `display` the text of a run (as TDisplayText does), and
// `lineBreak` goes between lines. Each line ends in the plain look.
template <typename TDisplay, typename TChange, typename TListed>
void WriteRuns(TRuleHighlighter& highlighter, TLineCursor& lines, size_t end, uint64_t& index, TLookTable& looks,
               const TDisplay& display, std::string_view lineBreak, TOutputBuffer& out, TChange&& change,
               TListed&& listed) {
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
            if (!last) out.Append(lineBreak);
            listed();
            out.LineEnded();
        });
}

inline void AppendDecimal(std::string& out, unsigned number) {
    char digits[20];
    out.append(digits, WriteDecimal(digits, number));
}

} // namespace korvel
