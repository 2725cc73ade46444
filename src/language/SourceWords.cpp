#include "SourceWords.h"

#include "BlankText.h"

namespace korvel {

bool IsSourceWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c == '$' || c == '?' || c == '.' || c == '%';
}

std::string_view CodeBeforeComment(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return line.substr(0, i);
        }
    }
    return line;
}

TSourceContext SourceContextAt(std::string_view line, size_t byte) {
    char quote = 0;
    for (size_t i = 0; i < byte && i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return TSourceContext::Comment;
        }
    }
    if (quote != 0) return TSourceContext::String;
    // The opening quote and the semicolon themselves belong to what they open.
    if (byte < line.size() && line[byte] == ';') return TSourceContext::Comment;
    if (byte < line.size() && (line[byte] == '\'' || line[byte] == '"')) return TSourceContext::String;
    return TSourceContext::Code;
}

std::optional<TSourceSpan> SourceWordAt(std::string_view line, size_t byte) {
    if (byte > line.size()) return std::nullopt;
    size_t start = byte;
    if (byte == line.size() || !IsSourceWordCharacter(line[byte])) {
        if (byte == 0 || !IsSourceWordCharacter(line[byte - 1])) return std::nullopt;
    }
    while (start > 0 && IsSourceWordCharacter(line[start - 1])) --start;
    size_t end = byte;
    while (end < line.size() && IsSourceWordCharacter(line[end])) ++end;
    return TSourceSpan{start, end};
}

std::optional<TSourceSpan> StatementWordOf(std::string_view line) {
    // Only the first two words are read, so that a line of megabytes costs no more than a short one.
    const auto wordFrom = [&](size_t at) -> std::optional<TSourceSpan> {
        while (at < line.size() && IsBlank(line[at])) ++at;
        size_t end = at;
        while (end < line.size() && IsSourceWordCharacter(line[end])) ++end;
        if (end == at) return std::nullopt;
        return TSourceSpan{at, end};
    };
    const std::optional<TSourceSpan> first = wordFrom(0);
    if (!first || first->End >= line.size() || line[first->End] != ':') return first;
    size_t after = first->End;
    while (after < line.size() && line[after] == ':') ++after;
    return wordFrom(after);
}

} // namespace korvel
