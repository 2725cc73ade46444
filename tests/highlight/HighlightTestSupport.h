// Helpers shared by the highlighting tests: rules from text, and lines scanned into a compact,
// readable form.
#pragma once

#include "RuleHighlighter.h"
#include "RulePaths.h"
#include "LineSplitting.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::test {

// Rules files count only CR as a line break; tests write "\n" and get "\r\n".
inline std::string Crlf(std::string_view text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

// A highlighter loaded with `rulesText` (line breaks written as "\n").
inline std::unique_ptr<TRuleHighlighter> LoadRules(std::string_view rulesText) {
    auto highlighter = std::make_unique<TRuleHighlighter>();
    highlighter->LoadFromBytes(Crlf(rulesText));
    return highlighter;
}

// One token: its text and the name of its attribute set ("r:def", "r.1:num", "r:g0").
struct TScannedToken {
    std::string Text;
    std::string Attributes;
    bool operator==(const TScannedToken&) const = default;
};

// Scans one line from the highlighter's current state; the state afterwards is its end state.
inline std::vector<TScannedToken> ScanTokens(TRuleHighlighter& highlighter, std::string_view line) {
    const TRulePaths paths(highlighter.RootRange());
    std::vector<TScannedToken> tokens;
    highlighter.StartLine(line, 0);
    while (!highlighter.IsLineEnd()) {
        tokens.push_back({std::string(highlighter.TokenText()), paths.AttributesName(highlighter.TokenAttributes())});
        highlighter.NextToken();
    }
    return tokens;
}

// A line's tokens as "text=ATTR|text=ATTR|...", then " -> " and the end state's range path.
inline std::string ScanLine(TRuleHighlighter& highlighter, std::string_view line) {
    std::string result;
    for (const TScannedToken& token : ScanTokens(highlighter, line)) {
        if (!result.empty()) result += '|';
        result += token.Text + "=" + token.Attributes;
    }
    return result + " -> " + TRulePaths(highlighter.RootRange()).RangePath(highlighter.CurrentRange());
}

// The lines scanned in order from the root, one ScanLine result each.
inline std::vector<std::string> ScanText(TRuleHighlighter& highlighter, std::string_view text) {
    highlighter.ResetLineState();
    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(text)) lines.push_back(ScanLine(highlighter, line));
    return lines;
}

// Records the senders of the attribute-change notifications it receives.
struct TRecordingSubscriber final : IHighlighterSubscriber {
    virtual ~TRecordingSubscriber() = default;
    void HighlighterAttributesChanged(TCustomHighlighter& sender) override { Senders.push_back(&sender); }
    std::vector<TCustomHighlighter*> Senders;
};

// A test name made of the letters and digits of a case's description.
inline std::string CaseName(std::string_view situation) {
    std::string name;
    bool wordStart = true;
    for (char c : situation) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        wordStart = false;
    }
    return name;
}

// The source tree's data/Syntax.hgl.
inline std::string ShippedRulesPath() {
    return std::string(KORVEL_SOURCE_DIR) + "/data/Syntax.hgl";
}

} // namespace korvel::test
