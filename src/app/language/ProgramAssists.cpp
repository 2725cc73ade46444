/*
 * Turns the document's assembled program into editor help. TDefinitionHover builds an HTML tip
 * saying where the name under the mouse is defined, and TNameCompletions offers the names in scope
 * at the caret. Both get the program from a source called at each request, and both name kinds
 * through SymbolKindName. Text taken from the document goes through Shown, which decodes it from
 * the page's encoding, squeezes blanks and bounds its length before it reaches HTML or a list.
 * MacroParameters takes a macro's parameters from its definition line for the completion hint.
 */
#include "ProgramAssists.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "SourceWords.h"
#include "TextCodec.h"

#include <array>

namespace korvel {

namespace {

// A tip shows at most this many definitions of one name (an EXTRN and the procedure, "x = 1"
// and "x = 2"), and a definition's line up to this many characters.
constexpr size_t kDefinitionsShown = 3;
constexpr size_t kLineCharacters = 120;

// The keys are indexed by the kind's number, so their order must follow TSymbolKind; the assert
// only checks that there are as many keys as kinds.
constexpr std::array<std::string_view, 19> kKindKeys = {
    "LABEL",     "LOCAL_LABEL", "PROCEDURE", "MACRO",     "MACRO_PARAMETER", "MACRO_LOCAL", "ARGUMENT",
    "PROC_LOCAL", "VARIABLE",   "CONSTANT",  "SEGMENT",   "SIMPLIFIED_SEGMENT", "GROUP",   "STRUCTURE",
    "UNION",     "RECORD",      "FIELD",     "TYPE",      "EXTERNAL"};
static_assert(kKindKeys.size() == static_cast<size_t>(TSymbolKind::External) + 1, "a name for every kind");

// Bytes of the document (a definition's line, a hint) as UTF-8, blanks squeezed, cut short.
std::string Shown(std::string_view bytes, TTextEncoding encoding) {
    // Runs of spaces and tabs become one space, and a space is added only before a following
    // character, so "  mov   ax,\tbx " becomes "mov ax, bx". Once 120 characters are kept, an
    // ellipsis is added and the loop stops, which gives at most 121 characters.
    std::u32string characters;
    bool blank = false;
    for (const char32_t c : Decode(encoding, TrimBlanks(bytes))) {
        if (c == U' ' || c == U'\t') {
            blank = true;
            continue;
        }
        if (blank) characters += U' ';
        blank = false;
        characters += c;
        if (characters.size() >= kLineCharacters) {
            characters += U'…';
            break;
        }
    }
    return Encode(TTextEncoding::Utf8, characters);
}

std::string FileName(const std::string& path) {
    // Only '/' separates folders: "src/io.inc" gives "io.inc", and a path without one is returned
    // whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string SymbolKindName(TSymbolKind kind, const TArticleTexts& texts) {
    // The kind's number picks the key, so the kind numbered 2 is labelled through
    // "SYMBOL_KIND_PROCEDURE".
    return texts.Label("SYMBOL_KIND_" + std::string(kKindKeys[static_cast<size_t>(kind)]));
}

std::string MacroParameters(std::string_view definitionLine, std::string_view name) {
    // The first word MACRO, in any case, ends the scan; what follows it, trimmed, is returned.
    // "Swap MACRO a, b ; note" gives "a, b", and a line without MACRO gives an empty string.
    const std::string_view code = CodeBeforeComment(definitionLine);
    for (size_t at = 0; at < code.size();) {
        const std::optional<TSourceSpan> word = SourceWordAt(code, at);
        // Where no word starts at `at` (a blank or a comma), the scan moves on one byte; after a
        // word, it jumps to that word's end.
        if (!word || word->Start != at) {
            ++at;
            continue;
        }
        if (EqualsIgnoringCase(code.substr(word->Start, word->End - word->Start), "MACRO")) {
            std::string_view rest = TrimBlanks(code.substr(word->End));
            // Ideal mode names the macro after the keyword: MACRO name parameters.
            if (rest.size() >= name.size() && EqualsIgnoringCase(rest.substr(0, name.size()), name) &&
                (rest.size() == name.size() || !IsSourceWordCharacter(rest[name.size()]))) {
                rest = TrimBlanks(rest.substr(name.size()));
            }
            return std::string(rest);
        }
        at = word->End;
    }
    return {};
}

TDefinitionHover::TDefinitionHover(TProgramSource program, TArticleTextsSource texts)
    : program_(std::move(program)), texts_(std::move(texts)) {}

std::optional<THoverSection> TDefinitionHover::HoverAt(const THoverRequest& request) {
    const TProgramView view = program_();
    // A text too long to assemble has no program, and so no tip.
    if (!view.Program) return std::nullopt;
    const TProgram& program = *view.Program;
    const TTextPos pos = request.Pos;
    // The name under the mouse, not one that only ends before it.
    const std::optional<TIndexItem> name = program.NameAt(view.File, pos.Line, pos.Byte);
    // A name at column 4 of length 3 covers bytes 4 to 6; the mouse at byte 7 gets no tip.
    if (!name || pos.Byte < name->Column || pos.Byte >= name->Column + name->Length) return std::nullopt;

    const TArticleTexts texts = texts_();
    std::string html;
    size_t shown = 0;
    for (const TSymbol& symbol : program.DefinitionsAt(view.File, pos.Line, pos.Byte)) {
        const TSourcePlace& place = symbol.Place;
        // Its own definition tells nothing new.
        if (place.File == view.File && place.Line == pos.Line && place.Column == name->Column) continue;
        // The fourth definition listed ends the tip.
        if (shown++ == kDefinitionsShown) break;
        const TProgramFile& file = *program.Files()[static_cast<size_t>(place.File)];
        if (!html.empty()) html += "<br/>";
        html += "<nobr><b>" + HtmlEscaped(Shown(symbol.Name, request.Lines.Encoding())) + "</b> — " +
                HtmlEscaped(SymbolKindName(symbol.Kind, texts)) + "</nobr>";
        // The definition's line is shown only when its file's text is loaded and has that line.
        if (file.Text && place.Line < file.Text->LineCount()) {
            html += "<br/><nobr><code>" + HtmlEscaped(Shown(file.Text->Line(place.Line), request.Lines.Encoding())) +
                    "</code></nobr>";
        }
        // Lines are counted from 1 in the tip; a definition in another file is given with that
        // file's name.
        const std::string line = std::to_string(place.Line + 1);
        html += "<br/><i>" +
                HtmlEscaped(place.File == view.File ? texts.Label("NAME_DEFINED_ON_LINE", line)
                                                    : texts.Label("NAME_DEFINED_IN_FILE", FileName(file.Path), line)) +
                "</i>";
    }
    // When the only definition is the hovered one, or there is none, no tip is shown.
    if (html.empty()) return std::nullopt;
    // The tip is tied to the whole name, on its line.
    return THoverSection{"<p>" + html + "</p>", {{pos.Line, name->Column}, {pos.Line, name->Column + name->Length}}};
}

TNameCompletions::TNameCompletions(TProgramSource program, TArticleTextsSource texts)
    : program_(std::move(program)), texts_(std::move(texts)) {}

void TNameCompletions::AddCompletions(const TCompletionRequest& request, std::vector<TCompletionItem>& items) {
    // A word starting with a digit is a number being typed, so no names are offered.
    if (!request.Prefix.empty() && IsDigit(request.Prefix.front())) return;
    const TProgramView view = program_();
    if (!view.Program) return;
    const TTextPos caret = request.Caret;
    const std::vector<TScopeName> names = view.Program->NamesInScope(view.File, caret.Line, request.Prefix);
    if (names.empty()) return;
    const TArticleTexts texts = texts_();
    const TTextEncoding encoding = request.Lines.Encoding();
    // Where a statement starts, a name is a macro called or a label being defined; elsewhere an
    // operand.
    const bool statement = IsStatementWord(request.Lines[caret.Line], static_cast<size_t>(request.WordStart.Byte));
    for (const TScopeName& name : names) {
        // The word being typed, when the index reads it as a definition already.
        if (name.Place.File == view.File && name.Place.Line == caret.Line && name.Place.Column == request.WordStart.Byte) {
            continue;
        }
        if (name.Kind == TSymbolKind::SimplifiedSegment) continue;
        const bool macro = name.Kind == TSymbolKind::Macro;
        // A macro's hint is its parameters; when its line yields none, the whole line is shown, as
        // for every other kind.
        std::string hint = macro ? MacroParameters(name.Hint, name.Name) : std::string();
        hint = Shown(hint.empty() ? name.Hint : hint, encoding);
        // The last field is 0 when the name fits where the caret is, a macro at a statement's
        // start or any other name elsewhere, and 1 otherwise.
        items.push_back({Shown(name.Name, encoding), SymbolKindName(name.Kind, texts), hint, statement == macro ? 0 : 1});
    }
}

} // namespace korvel
