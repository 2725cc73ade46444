/*
 * Finds the name under the pointer and, while a debugged program is paused, answers with the name
 * in bold and its value. A register is looked up first; otherwise the name is matched against the
 * variables the debugger last published.
 */
#include "DebugHover.h"

#include "AsciiCase.h"
#include "RegisterNames.h"

namespace korvel {

namespace {

bool NameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c == '$' || c == '?';
}

std::string UpperCopy(std::string text) {
    for (char& c : text) c = AsciiUpper(c);
    return text;
}

std::string Escaped(const std::string& text) {
    std::string html;
    for (const char c : text) {
        switch (c) {
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '&': html += "&amp;"; break;
        default: html += c;
        }
    }
    return html;
}

} // namespace

std::optional<THoverSection> TDebugValueHover::HoverAt(const THoverRequest& request) {
    // Nothing is shown with no published values, while no program is paused, or when the pointer's
    // line lies past the text.
    if (!values_ || !values_->Active || request.Pos.Line >= request.Lines.Count()) return std::nullopt;
    const std::string_view line = request.Lines[request.Pos.Line];
    const auto at = static_cast<size_t>(request.Pos.Byte);
    // A pointer past the line's end or on a character that cannot be part of a name gives no
    // hover.
    if (at >= line.size() || !NameCharacter(line[at])) return std::nullopt;
    // Widens the word both ways from the byte under the pointer: in "mov ax, count" with the
    // pointer on the 'u', start stops at 'c' and end just after 't'.
    size_t start = at;
    while (start > 0 && NameCharacter(line[start - 1])) --start;
    size_t end = at;
    while (end < line.size() && NameCharacter(line[end])) ++end;
    const std::string word(line.substr(start, end - start));
    const TTextRange span{{request.Pos.Line, static_cast<int>(start)}, {request.Pos.Line, static_cast<int>(end)}};
    if (const auto value = RegisterValue(values_->Registers, word)) {
        const int bits = RegisterBits(word);
        // Passes a quarter of the register's width in bits, 4 for a 16-bit register.
        const std::string hex = Hex(*value, bits / 4);
        return THoverSection{"<b>" + Escaped(UpperCopy(word)) + "</b> = " + hex + "h (" + std::to_string(*value) + ")",
                             span};
    }
    // Variables are stored with upper-case names, so the word is compared in upper case and
    // "count" finds "COUNT".
    const std::string upper = UpperCopy(word);
    for (const auto& [name, shown] : values_->Variables) {
        if (name == upper) return THoverSection{"<b>" + Escaped(name) + "</b> = " + Escaped(shown), span};
    }
    return std::nullopt;
}

} // namespace korvel
