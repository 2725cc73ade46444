#include "ProgramKind.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "LineSplitting.h"

#include <optional>
#include <string>
#include <vector>

namespace korvel {

namespace {

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c == '$' || c == '?' || c == '.';
}

// The line cut into its code and its comment, at the first ';' outside quotes.
void SplitComment(std::string_view line, std::string_view& code, std::string_view& comment) {
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            code = line.substr(0, i);
            comment = line.substr(i + 1);
            return;
        }
    }
    code = line;
    comment = {};
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

// The words of a line of code, upper-cased; a label ("start:") is not a word.
std::vector<std::string> Words(std::string_view code) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < code.size()) {
        if (code[i] == '\'' || code[i] == '"') { // a string is no word
            const size_t close = code.find(code[i], i + 1);
            i = close == std::string_view::npos ? code.size() : close + 1;
            continue;
        }
        if (!IsWordCharacter(code[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < code.size() && IsWordCharacter(code[i])) ++i;
        if (i < code.size() && code[i] == ':') continue;
        words.push_back(Upper(code.substr(start, i - start)));
    }
    return words;
}

// 100h written in any of the ways TASM reads it.
bool IsOffset100h(const std::string& number) {
    std::string digits = number;
    int radix = 10;
    if (!digits.empty() && digits.back() == 'H') {
        digits.pop_back();
        radix = 16;
    } else if (!digits.empty() && digits.back() == 'D') {
        digits.pop_back();
    }
    if (digits.empty() || digits.size() > 8) return false;
    unsigned value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * static_cast<unsigned>(radix) + digit;
    }
    return value == 0x100;
}

std::optional<TProgramKind> ForcedKind(std::string_view comment) {
    const std::string upper = Upper(comment);
    const size_t at = upper.find("KORVEL");
    if (at == std::string::npos) return std::nullopt;
    size_t i = at + 6;
    while (i < upper.size() && IsBlank(upper[i])) ++i;
    if (i >= upper.size() || upper[i] != ':') return std::nullopt;
    ++i;
    while (i < upper.size() && IsBlank(upper[i])) ++i;
    const std::string_view rest = std::string_view(upper).substr(i);
    const auto wordIs = [&](std::string_view word) {
        return rest.substr(0, word.size()) == word && (rest.size() == word.size() || !IsWordCharacter(rest[word.size()]));
    };
    if (wordIs("COM")) return TProgramKind::Com;
    if (wordIs("EXE")) return TProgramKind::Exe;
    return std::nullopt;
}

} // namespace

TProgramKindChoice ChooseProgramKind(std::string_view source) {
    bool org100h = false;
    for (const std::string_view line : SplitLines(source)) {
        std::string_view code;
        std::string_view comment;
        SplitComment(line, code, comment);
        if (std::optional<TProgramKind> forced = ForcedKind(comment)) return {*forced, true};
        if (org100h) continue;
        const std::vector<std::string> words = Words(code);
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == "ORG" && IsOffset100h(words[i + 1])) org100h = true;
        }
    }
    return {org100h ? TProgramKind::Com : TProgramKind::Exe, false};
}

std::string_view ProgramExtension(TProgramKind kind) { return kind == TProgramKind::Com ? "COM" : "EXE"; }

} // namespace korvel
