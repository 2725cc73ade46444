#include "ListingDirectives.h"

#include "ReportText.h"

#include <array>
#include <utility>

namespace korvel::debuginfo {

namespace {

// The directive, its segment's default name and that segment's class.
struct TSimplified {
    std::string_view Directive;
    std::string_view Segment;
    std::string_view Class;
};
constexpr std::array<TSimplified, 13> Simplified{{
    {".CODE", "_TEXT", "CODE"},       {"CODESEG", "_TEXT", "CODE"},     {".DATA", "_DATA", "DATA"},
    {"DATASEG", "_DATA", "DATA"},     {".DATA?", "_BSS", "BSS"},        {"UDATASEG", "_BSS", "BSS"},
    {".CONST", "CONST", "CONST"},     {"CONST", "CONST", "CONST"},      {".FARDATA", "FAR_DATA", "FAR_DATA"},
    {"FARDATA", "FAR_DATA", "FAR_DATA"}, {".FARDATA?", "FAR_BSS", "FAR_BSS"}, {"UFARDATA", "FAR_BSS", "FAR_BSS"},
    {".STACK", "STACK", "STACK"},
}};

// The text before its comment (a ';' outside quotes).
std::string_view WithoutComment(std::string_view text) {
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string Unquoted(std::string_view name) {
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'' || name.front() == '<') &&
        (name.back() == '"' || name.back() == '\'' || name.back() == '>')) {
        name = name.substr(1, name.size() - 2);
    }
    return std::string(name);
}

} // namespace

TDirective ReadDirective(std::string_view text) {
    const auto words = SplitWords(WithoutComment(text));
    if (words.empty()) return {};
    const std::string first = UpperCase(words[0]);
    const std::string second = words.size() > 1 ? UpperCase(words[1]) : std::string();
    if (second == "SEGMENT") return {TDirectiveKind::OpenSegment, first};
    if (second == "ENDS") return {TDirectiveKind::CloseSegment, first};
    if (first == "INCLUDE" && words.size() > 1) return {TDirectiveKind::Include, Unquoted(words[1])};
    if (first == "SEGMENT" && words.size() > 1) return {TDirectiveKind::OpenSegment, second};
    if (first == "ENDS") return {TDirectiveKind::CloseSegment, second};
    // STACK is also the usual name of a stack segment ("STACK SEGMENT" is handled above); alone
    // at the start of a line it is the IDEAL directive.
    for (const auto& simplified : Simplified) {
        if (first == simplified.Directive) return {TDirectiveKind::SimplifiedSegment, std::string(simplified.Segment)};
    }
    if (first == "STACK") return {TDirectiveKind::SimplifiedSegment, "STACK"};
    return {};
}

std::string_view SimplifiedSegmentClass(std::string_view name) {
    for (const auto& simplified : Simplified) {
        if (simplified.Segment == name) return simplified.Class;
    }
    return {};
}

} // namespace korvel::debuginfo
