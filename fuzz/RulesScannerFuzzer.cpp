// Fuzz target: rules and text from one input (the rules up to the first NUL byte, the text after
// it), loaded and scanned as an editor does. Checks the promises the editor relies on: tokens
// tile each line, only an empty line has an empty token, and a line scanned from its stored
// predecessor state gives what one pass over the text gave, a part of a line scanned from one of
// its resume points gives the line's own tokens from there and its end state, and a scan that
// stops at a token start stands where one can resume and, going on, is one scan.
#include "RuleHighlighter.h"
#include "RulesReader.h"
#include "LineSplitting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace korvel;

struct TToken {
    int32_t Start;
    size_t Length;
    const THighlighterAttributes* Attributes;
    bool operator==(const TToken&) const = default;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

// Scans one line from the current state, checking how its tokens tile it.
std::vector<TToken> ScanLine(TRuleHighlighter& highlighter, std::string_view line) {
    std::vector<TToken> tokens;
    highlighter.StartLine(line, 0);
    size_t end = 0;
    while (!highlighter.IsLineEnd()) {
        const TToken token{highlighter.TokenStart(), highlighter.TokenText().size(), highlighter.TokenAttributes()};
        Check(static_cast<size_t>(token.Start) == end);
        Check(token.Attributes != nullptr);
        Check(token.Length > 0 || (tokens.empty() && (line.empty() || line.front() == '\0')));
        Check(highlighter.StandardAttributes(4) != nullptr);
        end += token.Length;
        tokens.push_back(token);
        highlighter.NextToken();
    }
    Check(end == std::min(line.size(), line.find('\0')));
    return tokens;
}

// Scans `line` from `lineState` recording resume points, about eight of them, and checks that the
// part from each point scans into `tokens` from there on and ends in `endState`.
void CheckResumePoints(TRuleHighlighter& highlighter, std::string_view line, TLineState lineState,
                       const std::vector<TToken>& tokens, TLineState endState) {
    std::vector<TCustomHighlighter::TResumePoint> points;
    highlighter.RecordResumePoints(&points, static_cast<int32_t>(std::max<size_t>(8, line.size() / 8)));
    highlighter.SetLineState(lineState);
    highlighter.StartLine(line, 0);
    highlighter.ScanToLineEnd();
    highlighter.RecordResumePoints(nullptr, 0);
    Check(highlighter.LineState() == endState);
    for (size_t i = 0; i < points.size(); ++i) {
        Check(i == 0 || points[i - 1].Byte < points[i].Byte);
        Check(highlighter.StartLinePart(line, 0, lineState, points[i], static_cast<int32_t>(line.size())));
        auto expected = tokens.begin();
        while (expected != tokens.end() && expected->Start < points[i].Byte) ++expected;
        for (; !highlighter.IsLineEnd(); highlighter.NextToken(), ++expected) {
            Check(expected != tokens.end());
            Check(*expected == TToken{highlighter.TokenStart(), highlighter.TokenText().size(), highlighter.TokenAttributes()});
        }
        Check(expected == tokens.end() && highlighter.LineState() == endState);
    }
    // A scan that stops at a token start from a byte stands where a scan can resume, and going on
    // from there is one scan.
    const size_t stride = std::max<size_t>(1, line.size() / 8);
    for (size_t byte = 0; byte <= line.size(); byte += stride) {
        std::vector<TCustomHighlighter::TResumePoint> again;
        highlighter.RecordResumePoints(&again, static_cast<int32_t>(std::max<size_t>(8, line.size() / 8)));
        highlighter.SetLineState(lineState);
        highlighter.StartLine(line, 0);
        int32_t at = -1;
        const bool stopped = highlighter.ScanToTokenStartFrom(static_cast<int32_t>(byte), at);
        const TCustomHighlighter::TResumePoint stop{at, highlighter.LineState()};
        if (stopped) highlighter.ScanToLineEnd();
        highlighter.RecordResumePoints(nullptr, 0);
        Check(highlighter.LineState() == endState && again == points);
        if (!stopped) continue;
        Check(at >= static_cast<int32_t>(byte) && static_cast<size_t>(at) < line.size());
        auto expected = std::find_if(tokens.begin(), tokens.end(), [&](const TToken& token) { return token.Start == at; });
        Check(expected != tokens.end());
        Check(highlighter.StartLinePart(line, 0, lineState, stop, static_cast<int32_t>(line.size())));
        for (; !highlighter.IsLineEnd(); highlighter.NextToken(), ++expected) {
            Check(expected != tokens.end());
            Check(*expected == TToken{highlighter.TokenStart(), highlighter.TokenText().size(), highlighter.TokenAttributes()});
        }
        Check(expected == tokens.end() && highlighter.LineState() == endState);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view rules = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    TRuleHighlighter highlighter;
    try {
        highlighter.LoadFromBytes(rules);
    } catch (const RulesFileError&) {
        // What was read up to the error is scanned as it is.
    }

    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<std::vector<TToken>> tokens;
    std::vector<TLineState> states;
    highlighter.ResetLineState();
    for (std::string_view line : lines) {
        const TLineState before = highlighter.LineState();
        tokens.push_back(ScanLine(highlighter, line));
        states.push_back(highlighter.LineState());
        highlighter.WordCharacters();
        // A rescan skips the tokens; it must end in the same state.
        highlighter.SetLineState(before);
        highlighter.StartLine(line, 0);
        highlighter.ScanToLineEnd();
        Check(highlighter.IsLineEnd() && highlighter.LineState() == states.back());
        CheckResumePoints(highlighter, line, before, tokens.back(), states.back());
    }
    for (size_t n = lines.size(); n-- > 0;) {
        if (n == 0) {
            highlighter.ResetLineState();
        } else {
            highlighter.SetLineState(states[n - 1]);
        }
        Check(ScanLine(highlighter, lines[n]) == tokens[n]);
        Check(highlighter.LineState() == states[n]);
    }
    return 0;
}
