// korvel-highlight: colours assembly source by a rules file, for people who write rules files
// and for printing coloured listings.
#include "FileErrors.h"
#include "FileIO.h"
#include "IntegerParsing.h"
#include "LargeBytes.h"
#include "Listings.h"
#include "RuleHighlighter.h"
#include "RulesReader.h"
#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

using namespace korvel;

constexpr int ExitOk = 0;
constexpr int ExitInputError = 1;
constexpr int ExitRulesError = 2;
constexpr int ExitUsageError = 64;

constexpr std::string_view DefaultRulesFile = "./Syntax.hgl";

constexpr std::string_view HelpText = R"(Usage: korvel-highlight [--rules FILE] [--format tokens|ansi|html] [--threads N] [--check] [FILE]

Colours assembly source by a highlighting rules file and prints the result.

FILE is read as bytes, a piece at a time; without FILE, or with "-", standard input is read
whole. Lines end at CR LF, LF or CR; n line breaks give n+1 lines. The lines are scanned in
order from the root range.

Options:
  --rules FILE    the rules file; without it ./Syntax.hgl is used when it exists, otherwise
                  empty rules (a root range alone)
  --format tokens one record a line, fields separated by one TAB (the default):
                    LINE START LENGTH ATTR   for every token
                    LINE end PATH            after each line's tokens
                  LINE is the 0-based line index; START and LENGTH are byte offsets in the line
                  (LENGTH is 0 only for the token of an empty line). PATH names a range by
                  indexes from the root: r is the root, r.2 the root's sub-range at index 2,
                  r.2.0 that one's first sub-range. ATTR names the token's attribute set:
                  PATH:def (that range's default colours), PATH:num (its number colours) or
                  PATH:gK (its keyword group K, counted from 0). The PATH after "end" is the
                  range in force after the line's end.
  --format ansi   the text coloured with 24-bit terminal escapes
  --format html   a standalone HTML page with the same colours
                  Both change colour only where the look changes; each line
                  starts and ends in the terminal's or the page's own colours.
  --threads N     list a large text in pieces on N threads at once (default 1);
                  the output is the same: a piece is listed as if no range were
                  open at its start, and listed again, up to where the two agree,
                  when one was. N above the number of processors counts as that
                  number. A terminal is always written by one thread, line by line.
  --check         only load the rules and print "ok"
  --help          show this text

Text that is not valid UTF-8 is shown as Windows-1251. Control characters other than the tab
are shown, not obeyed: as ^[ (ESC), ^? (DEL) or <U+0085> (a C1 control) on a terminal, as the
replacement character in a page. Attribute sets without a colour leave the terminal's or the
page's default.

Exit status: 0 on success; 1 when the input cannot be read or the output cannot be written;
2 when the rules file is rejected (its message alone on standard error); 64 for a wrong command
line.
)";

struct TOptions {
    std::optional<std::string> RulesFile;
    TListingFormat Format = TListingFormat::Tokens;
    unsigned Threads = 1;
    bool Check = false;
    bool Help = false;
    std::optional<std::string> InputFile;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "korvel-highlight: %s\nTry 'korvel-highlight --help'.\n", message.c_str());
    return ExitUsageError;
}

// Parses the command line into `options`; answers a usage error's exit status, or none.
std::optional<int> ParseOptions(int argc, char** argv, TOptions& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto valueOf = [&](std::string_view option, std::optional<std::string>& value) -> std::optional<int> {
            if (argument.size() > option.size() && argument.starts_with(option) && argument[option.size()] == '=') {
                value = std::string(argument.substr(option.size() + 1));
                return std::nullopt;
            }
            if (i + 1 >= argc) return UsageError(std::string(option) + " needs a value");
            value = argv[++i];
            return std::nullopt;
        };
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            options.Help = true;
        } else if (!optionsEnded && argument == "--check") {
            options.Check = true;
        } else if (!optionsEnded && (argument == "--rules" || argument.starts_with("--rules="))) {
            if (auto error = valueOf("--rules", options.RulesFile)) return error;
        } else if (!optionsEnded && (argument == "--format" || argument.starts_with("--format="))) {
            std::optional<std::string> format;
            if (auto error = valueOf("--format", format)) return error;
            if (*format == "tokens") {
                options.Format = TListingFormat::Tokens;
            } else if (*format == "ansi") {
                options.Format = TListingFormat::Ansi;
            } else if (*format == "html") {
                options.Format = TListingFormat::Html;
            } else {
                return UsageError("unknown format \"" + *format + "\" (tokens, ansi or html)");
            }
        } else if (!optionsEnded && (argument == "--threads" || argument.starts_with("--threads="))) {
            std::optional<std::string> threads;
            if (auto error = valueOf("--threads", threads)) return error;
            const std::optional<int32_t> count = ParseInteger32(*threads);
            if (!count || *count < 1 || threads->find_first_not_of("0123456789") != std::string::npos) {
                return UsageError("--threads needs a number of threads, 1 or more");
            }
            options.Threads = static_cast<unsigned>(*count);
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return UsageError("unknown option \"" + std::string(argument) + "\"");
        } else if (options.InputFile) {
            return UsageError("only one input file can be given");
        } else {
            options.InputFile = std::string(argument);
        }
    }
    return std::nullopt;
}

// The message on one line: a rules file can put any byte into it (an unknown tag's name).
std::string OneLine(std::string_view message) {
    std::string line(message);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return line;
}

int Run(const TOptions& options) {
    std::optional<std::string> rulesFile = options.RulesFile;
    if (!rulesFile && FileExists(std::string(DefaultRulesFile))) rulesFile = std::string(DefaultRulesFile);
    // The rules are read once: every thread's highlighter loads the same bytes.
    std::string rules;
    if (rulesFile) {
        try {
            if (rulesFile->empty()) throw RulesFileError("FileName is empty");
            rules = ReadFileBytes(*rulesFile);
            TRuleHighlighter().LoadFromBytes(rules);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", OneLine(error.what()).c_str());
            return ExitRulesError;
        }
    }
    if (options.Check) {
        std::fputs("ok\n", stdout);
        return std::fflush(stdout) == 0 ? ExitOk : ExitInputError;
    }

    TListingOptions listing;
    listing.Format = options.Format;
    const THighlighterMaker makeHighlighter = [&] {
        auto highlighter = std::make_unique<TRuleHighlighter>();
        if (rulesFile) highlighter->LoadFromBytes(rules);
        return highlighter;
    };
    // A terminal shows each line as soon as it is done, so one thread lists it in order; anything
    // else gets the output in large blocks.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    // More threads than processors only cost memory.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = terminal ? 1 : std::min(options.Threads, processors);
    TOutputBuffer out(STDOUT_FILENO, terminal);
    const bool fromFile = options.InputFile && *options.InputFile != "-";
    listing.Title = fromFile ? *options.InputFile : "standard input";
    try {
        if (fromFile) {
            WriteFileListing(listing, *options.InputFile, makeHighlighter, out, threads);
        } else {
            // Standard input can be read only once, so it is held whole.
            TLargeBytes input;
            if (!input.AppendAll(STDIN_FILENO)) {
                std::fprintf(stderr, "korvel-highlight: Cannot read standard input. %s\n", std::strerror(errno));
                return ExitInputError;
            }
            // As a file's text is read: UTF-8 only when all of it is.
            listing.Utf8 = IsValidUtf8(input.View());
            WriteListing(listing, input.View(), makeHighlighter, out, threads);
        }
    } catch (const FileOpenError& error) {
        std::fprintf(stderr, "korvel-highlight: %s\n", error.what());
        return ExitInputError;
    }
    if (!out.Flush()) {
        std::fprintf(stderr, "korvel-highlight: Cannot write the output. %s\n", std::strerror(out.ErrorNumber()));
        return ExitInputError;
    }
    return ExitOk;
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (const std::optional<int> error = ParseOptions(argc, argv, options)) return *error;
    if (options.Help) {
        std::fputs(HelpText.data(), stdout);
        return ExitOk;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvel-highlight: %s\n", error.what());
        return ExitInputError;
    }
}
