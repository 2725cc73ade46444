#include "ToolMessages.h"

#include "BlankText.h"
#include "LineSplitting.h"

#include <array>
#include <span>

namespace korvel {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The first word of `text` (up to a blank), which `text` then loses.
std::string_view TakeWord(std::string_view& text) {
    text = TrimBlanksStart(text);
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// "NAME(123)": the name and the number; false for anything else.
bool SplitPlace(std::string_view word, std::string_view& name, int& number) {
    if (word.size() < 4 || word.back() != ')') return false;
    const size_t open = word.rfind('(');
    if (open == std::string_view::npos || open == 0) return false;
    const std::string_view digits = word.substr(open + 1, word.size() - open - 2);
    if (digits.empty() || digits.size() > 9) return false;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    name = word.substr(0, open);
    number = value;
    return true;
}

bool IsIdentifier(std::string_view word) {
    if (word.empty() || (word.front() >= '0' && word.front() <= '9')) return false;
    for (const char c : word) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '@' && c != '$' && c != '?') return false;
    }
    return true;
}

void ParseAssemblerMessage(std::string_view rest, TToolMessage& message) {
    std::string_view afterPlace = rest;
    const std::string_view place = TakeWord(afterPlace);
    std::string_view file;
    int line = 0;
    if (SplitPlace(place, file, line)) {
        message.File = file;
        message.Line = line;
        rest = afterPlace;
        // Macro expansions follow the place, each as NAME(line within the macro).
        for (;;) {
            std::string_view afterMacro = rest;
            const std::string_view word = TakeWord(afterMacro);
            std::string_view macro;
            int macroLine = 0;
            if (!SplitPlace(word, macro, macroLine) || !IsIdentifier(macro)) break;
            if (!message.Macro.empty()) message.Macro += ' ';
            message.Macro += word;
            rest = afterMacro;
        }
    }
    message.Text = TrimBlanks(rest);
}

void ParseLinkerMessage(std::string_view rest, TToolMessage& message) {
    rest = TrimBlanks(rest);
    message.Text = rest;
    // The module is the source file the object came from.
    constexpr std::string_view inModule = " in module ";
    const size_t at = rest.rfind(inModule);
    if (at == std::string_view::npos) return;
    const std::string_view module = rest.substr(at + inModule.size());
    if (!module.empty() && module.find(' ') == std::string_view::npos) message.File = module;
}

struct TKindPrefix {
    std::string_view Text;
    TMessageKind Kind;
};

// How a tool writes: the lines it prints around its messages (left out of the list), the
// prefixes of its messages and how the rest of a message reads.
struct TToolFormat {
    std::span<const std::string_view> Information;
    std::array<TKindPrefix, 3> Kinds;
    void (*Parse)(std::string_view rest, TToolMessage& message);
};

constexpr std::string_view AssemblerInformation[] = {"Turbo Assembler", "Assembling file:", "Error messages:",
                                                     "Warning messages:", "Passes:", "Remaining memory:"};
constexpr std::string_view LinkerInformation[] = {"Turbo Link"};

constexpr TToolFormat AssemblerFormat{
    AssemblerInformation,
    {{{"**Error**", TMessageKind::Error}, {"*Warning*", TMessageKind::Warning}, {"**Fatal**", TMessageKind::Fatal}}},
    ParseAssemblerMessage,
};

constexpr TToolFormat LinkerFormat{
    LinkerInformation,
    {{{"Error:", TMessageKind::Error}, {"Warning:", TMessageKind::Warning}, {"Fatal:", TMessageKind::Fatal}}},
    ParseLinkerMessage,
};

} // namespace

TToolMessage ParseToolLine(TBuildTool tool, std::string_view line, bool& listed) {
    TToolMessage message;
    message.Tool = tool;
    message.Raw = line;
    const std::string_view text = TrimBlanks(line);
    listed = !text.empty();
    if (!listed) return message;

    const TToolFormat& format = tool == TBuildTool::Assembler ? AssemblerFormat : LinkerFormat;
    for (const std::string_view known : format.Information) {
        if (StartsWith(text, known)) listed = false;
    }
    for (const TKindPrefix& prefix : format.Kinds) {
        if (!StartsWith(text, prefix.Text)) continue;
        message.Kind = prefix.Kind;
        format.Parse(text.substr(prefix.Text.size()), message);
        return message;
    }
    // Older linkers print the undefined symbols without a kind.
    if (tool == TBuildTool::Linker && StartsWith(text, "Undefined symbol ") &&
        text.find(" in module ") != std::string_view::npos) {
        message.Kind = TMessageKind::Error;
        ParseLinkerMessage(text, message);
        return message;
    }
    message.Text = text;
    return message;
}

std::vector<TToolMessage> ParseToolOutput(TBuildTool tool, std::string_view output) {
    std::vector<TToolMessage> messages;
    for (const std::string_view line : SplitLines(output)) {
        bool listed = false;
        TToolMessage message = ParseToolLine(tool, line, listed);
        if (listed) messages.push_back(std::move(message));
    }
    return messages;
}

TMessageCounts CountMessages(const std::vector<TToolMessage>& messages) {
    TMessageCounts counts;
    for (const TToolMessage& message : messages) {
        if (message.Kind == TMessageKind::Error || message.Kind == TMessageKind::Fatal) ++counts.Errors;
        if (message.Kind == TMessageKind::Warning) ++counts.Warnings;
    }
    return counts;
}

} // namespace korvel
