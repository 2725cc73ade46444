// A statement is read in the order TASM reads one: an optional "label:", then either a name
// followed by a directive that defines it (MASM mode's "name PROC", "name DB", "name = 1"), or a
// directive, instruction or macro name followed by operands (Ideal mode's "PROC name" as well;
// both forms are accepted in both modes, so that a half-converted program still reads). Names in
// operands that are no reserved words are uses.
#include "LineReader.h"

#include "LineTokens.h"

#include <algorithm>

namespace korvel {

namespace {

bool IsUserWordClass(TWordClass wordClass) { return wordClass == TWordClass::None || wordClass == TWordClass::Contextual; }

// Directives that follow the name they define or close ("name PROC", "name ENDS").
bool DefinesNameBefore(TDirective directive) {
    switch (directive) {
    case TDirective::Proc: case TDirective::Endp: case TDirective::Macro: case TDirective::Segment:
    case TDirective::Ends: case TDirective::Struc: case TDirective::Union: case TDirective::Record:
    case TDirective::Group: case TDirective::Label: case TDirective::Typedef: case TDirective::Data:
    case TDirective::Equate:
        return true;
    default:
        return false;
    }
}

class TStatementReader {
public:
    TStatementReader(std::string_view text, const TLineTokens& tokens, TLineFacts& facts)
        : text_(text), tokens_(tokens.Tokens), count_(tokens.Tokens.size()), facts_(facts) {}

    void Read() {
        size_t at = 0;
        if (count_ >= 2 && IsPunctuation(1, ':') && IsUserWord(0)) {
            Define(0, TSymbolKind::Label);
            at = IsPunctuation(2, ':') ? 3 : 2;  // "name::" is a label made public
        }
        if (at < count_) ReadStatement(at);
        ReadSubstitutions();
    }

private:
    bool IsName(size_t i) const { return i < count_ && tokens_[i].Type == TTokenType::Name; }
    bool IsPunctuation(size_t i, char c) const {
        return i < count_ && tokens_[i].Type == TTokenType::Punctuation && tokens_[i].Punctuation == c;
    }
    TWordClass ClassOf(size_t i) const { return tokens_[i].Word.Class; }
    TDirective DirectiveOf(size_t i) const { return tokens_[i].Word.Directive; }
    std::string_view TextOf(size_t i) const {
        return text_.substr(static_cast<size_t>(tokens_[i].Start), static_cast<size_t>(tokens_[i].Length));
    }

    // A macro body glues parameters to text with '&' ("&name&_end"): such a piece is a use of
    // the parameter, never a name of its own.
    bool IsGlued(size_t i) const {
        return (i > 0 && IsPunctuation(i - 1, '&') && !tokens_[i].AfterBlank) ||
               (i + 1 < count_ && IsPunctuation(i + 1, '&') && !tokens_[i + 1].AfterBlank);
    }

    // A name, not only '$' and '?' (the location counter, an undefined value).
    bool IsSpelledName(size_t i) const {
        if (!IsName(i)) return false;
        for (const char c : TextOf(i)) {
            if (c != '$' && c != '?') return true;
        }
        return false;
    }
    // A name the user may have given.
    bool IsUserWord(size_t i) const { return IsSpelledName(i) && IsUserWordClass(ClassOf(i)); }

    void Add(size_t i, TItemRole role, TSymbolKind kind = TSymbolKind::Label) {
        facts_.Items.push_back({tokens_[i].Start, tokens_[i].Length, role, kind});
    }

    void Define(size_t i, TSymbolKind kind) { Add(i, IsGlued(i) ? TItemRole::Use : TItemRole::Definition, kind); }
    void DefineIfName(size_t i, TSymbolKind kind) {
        if (IsUserWord(i)) Define(i, kind);
    }

    void SetBlock(TBlockEdge edge, TBlockKind kind, std::string_view name = {}) {
        if (facts_.Block.Edge == TBlockEdge::None) facts_.Block = {edge, kind, name};
    }
    std::string_view NameAt(size_t i) const { return IsUserWord(i) ? TextOf(i) : std::string_view(); }

    // The end of the comma-separated element that starts at `i`.
    size_t ElementEnd(size_t i, size_t end) const {
        while (i < end && !IsPunctuation(i, ',')) ++i;
        return i;
    }

    // "&name" in strings, where a macro body's expansion puts its parameters ('&msg&$').
    void ReadSubstitutions() {
        const size_t before = facts_.Items.size();
        for (size_t i = 0; i < count_; ++i) {
            if (tokens_[i].Type != TTokenType::String) continue;
            const size_t end = static_cast<size_t>(tokens_[i].Start + tokens_[i].Length);
            for (size_t pos = static_cast<size_t>(tokens_[i].Start) + 1; pos + 1 < end; ++pos) {
                if (text_[pos] != '&' || !IsNameStart(text_[pos + 1])) continue;
                size_t name = pos + 1;
                while (name < end && IsNamePart(text_[name])) ++name;
                if (!IsNameSpelling(text_.substr(pos + 1, name - pos - 1))) continue;  // "&$": text
                facts_.Items.push_back({static_cast<int>(pos + 1), static_cast<int>(name - pos - 1), TItemRole::Substitution,
                                        TSymbolKind::MacroParameter});
                pos = name - 1;
            }
        }
        if (facts_.Items.size() != before) {
            std::sort(facts_.Items.begin(), facts_.Items.end(), [](const TLineItem& a, const TLineItem& b) { return a.Column < b.Column; });
        }
    }

    // Operands: every name that is not reserved is a use; one right after a dot is a field.
    void ReadExpression(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (!IsUserWord(i)) continue;
            const bool member = i >= 2 && IsPunctuation(i - 1, '.') && !tokens_[i].AfterBlank && !tokens_[i - 1].AfterBlank &&
                                (IsName(i - 2) || IsPunctuation(i - 2, ']') || IsPunctuation(i - 2, ')'));
            Add(i, member ? TItemRole::MemberUse : TItemRole::Use);
        }
    }
    void ReadExpression(size_t from) { ReadExpression(from, count_); }

    // "name MACRO a, b:REQ, c:=<1>" and, as TASM allows, parameters parted by blanks.
    void ReadParameters(size_t from) {
        bool skipping = false;  // after ':' or '=', up to the next comma
        for (size_t i = from; i < count_; ++i) {
            if (IsPunctuation(i, ',')) {
                skipping = false;
            } else if (IsPunctuation(i, ':') || IsPunctuation(i, '=')) {
                skipping = true;
            } else if (!skipping) {
                DefineIfName(i, TSymbolKind::MacroParameter);
            }
        }
    }

    // The rest of a PROC line: language and distance words, USES registers, and arguments
    // "name:type" (whose types may be structures of the user's).
    void ReadProcedureOperands(size_t from) {
        for (size_t i = from; i < count_; ++i) {
            if (IsUserWord(i) && IsPunctuation(i + 1, ':')) {
                Define(i, TSymbolKind::Argument);
                const size_t end = ElementEnd(i, count_);
                ReadTypeNames(i + 2, end);
                i = end;
            }
        }
    }

    // Types after a colon: structure names are uses; language names here are keywords.
    void ReadTypeNames(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (IsUserWord(i) && ClassOf(i) == TWordClass::None) Add(i, TItemRole::Use);
        }
    }

    // EXTRN, GLOBAL, COMM, LOCAL, ARG: "[language] [NEAR|FAR] name:type[:count], ..." each
    // defines its first name; what follows names types and counts.
    void ReadDeclarations(size_t from, TSymbolKind kind) {
        size_t i = from;
        while (i < count_) {
            const size_t end = ElementEnd(i, count_);
            size_t name = i;
            while (name < end && !(IsUserWord(name) && ClassOf(name) == TWordClass::None) &&
                   !IsPunctuation(name, ':') && !IsPunctuation(name, '=')) {
                ++name;
            }
            if (name < end && IsUserWord(name)) {
                Define(name, kind);
                size_t typeEnd = name + 1;
                while (typeEnd < end && !IsPunctuation(typeEnd, '=')) ++typeEnd;  // "= size" names a total
                ReadTypeNames(name + 1, typeEnd);
            }
            i = end + 1;
        }
    }

    // PUBLIC: a list of names, maybe after a language word each.
    void ReadPublicNames(size_t from) {
        for (size_t i = from; i < count_; ++i) {
            if (IsUserWord(i) && ClassOf(i) == TWordClass::None) Add(i, TItemRole::Use);
        }
    }

    // "name RECORD a:3, b:5=0": the fields are names, the widths and values expressions.
    void ReadRecordFields(size_t from) {
        size_t i = from;
        while (i < count_) {
            const size_t end = ElementEnd(i, count_);
            if (IsUserWord(i) && IsPunctuation(i + 1, ':')) {
                Define(i, TSymbolKind::Field);
                ReadExpression(i + 2, end);
            } else {
                ReadExpression(i, end);
            }
            i = end + 1;
        }
    }

    // INCLUDE's operand is a file name, quoted, in angle brackets or up to a blank.
    void ReadInclude(size_t directive) {
        size_t pos = static_cast<size_t>(tokens_[directive].Start + tokens_[directive].Length);
        while (pos < text_.size() && static_cast<unsigned char>(text_[pos]) <= ' ') ++pos;
        if (pos >= text_.size()) return;
        const char open = text_[pos];
        const char close = open == '<' ? '>' : open;
        size_t start = pos;
        size_t end = pos;
        if (open == '\'' || open == '"' || open == '<') {
            start = pos + 1;
            end = text_.find(close, start);
            if (end == std::string_view::npos) end = text_.size();
        } else {
            while (end < text_.size() && static_cast<unsigned char>(text_[end]) > ' ' && text_[end] != ';') ++end;
        }
        if (end <= start) return;
        facts_.IncludeColumn = static_cast<int>(start);
        facts_.IncludeName = text_.substr(start, end - start);
    }

    // "LOCALS" alone, or with another prefix of two characters ("LOCALS __").
    void ReadLocals(size_t directive) {
        facts_.Locals = TLocalsSwitch::On;
        size_t pos = static_cast<size_t>(tokens_[directive].Start + tokens_[directive].Length);
        while (pos < text_.size() && static_cast<unsigned char>(text_[pos]) <= ' ') ++pos;
        if (pos + 2 <= text_.size() && text_[pos] != ';' && static_cast<unsigned char>(text_[pos + 1]) > ' ') {
            facts_.LocalsPrefix[0] = text_[pos];
            facts_.LocalsPrefix[1] = text_[pos + 1];
        }
    }

    // "COMMENT *": the delimiter is the first character after the word; the comment runs to the
    // end of the line where the delimiter comes again.
    void ReadComment(size_t directive) {
        size_t pos = static_cast<size_t>(tokens_[directive].Start + tokens_[directive].Length);
        while (pos < text_.size() && static_cast<unsigned char>(text_[pos]) <= ' ') ++pos;
        if (pos >= text_.size()) return;
        const char delimiter = text_[pos];
        facts_.CommentStart = static_cast<int>(pos);
        if (text_.find(delimiter, pos + 1) != std::string_view::npos) return;  // begins and ends here
        facts_.Exit.CommentDelimiter = delimiter;
        SetBlock(TBlockEdge::Open, TBlockKind::Comment);
    }

    // "name DIRECTIVE ...": the name comes first.
    void ReadNameFirst(size_t name, size_t directive) {
        const size_t rest = directive + 1;
        switch (DirectiveOf(directive)) {
        case TDirective::Proc:
            Define(name, TSymbolKind::Procedure);
            SetBlock(TBlockEdge::Open, TBlockKind::Procedure, TextOf(name));
            ReadProcedureOperands(rest);
            break;
        case TDirective::Endp:
            Add(name, TItemRole::Use);
            SetBlock(TBlockEdge::Close, TBlockKind::Procedure, TextOf(name));
            break;
        case TDirective::Macro:
            Define(name, TSymbolKind::Macro);
            SetBlock(TBlockEdge::Open, TBlockKind::Macro, TextOf(name));
            ReadParameters(rest);
            break;
        case TDirective::Segment:
            Define(name, TSymbolKind::Segment);
            SetBlock(TBlockEdge::Open, TBlockKind::Segment, TextOf(name));
            break;  // alignment, combination, class: no names of the user's
        case TDirective::Ends:
            Add(name, TItemRole::Use);
            SetBlock(TBlockEdge::Close, TBlockKind::Segment, TextOf(name));
            break;
        case TDirective::Struc:
        case TDirective::Union:
            Define(name, DirectiveOf(directive) == TDirective::Union ? TSymbolKind::Union : TSymbolKind::Structure);
            SetBlock(TBlockEdge::Open, TBlockKind::Structure, TextOf(name));
            break;
        case TDirective::Record:
            Define(name, TSymbolKind::Record);
            ReadRecordFields(rest);
            break;
        case TDirective::Group:
            Define(name, TSymbolKind::Group);
            ReadExpression(rest);
            break;
        case TDirective::Label:
            Define(name, TSymbolKind::Label);
            ReadExpression(rest);
            break;
        case TDirective::Typedef:
            Define(name, TSymbolKind::Type);
            ReadExpression(rest);
            break;
        case TDirective::Data:
            Define(name, TSymbolKind::Variable);
            ReadExpression(rest);
            break;
        default:  // Equate
            Define(name, TSymbolKind::Constant);
            ReadExpression(rest);
            break;
        }
    }

    // "DIRECTIVE ...": Ideal mode's "PROC name" and every directive without a name before it.
    void ReadDirective(size_t at) {
        const size_t next = at + 1;
        switch (DirectiveOf(at)) {
        case TDirective::Proc:
            DefineIfName(next, TSymbolKind::Procedure);
            SetBlock(TBlockEdge::Open, TBlockKind::Procedure, NameAt(next));
            ReadProcedureOperands(next + 1);
            break;
        case TDirective::Endp:
            if (IsUserWord(next)) Add(next, TItemRole::Use);
            SetBlock(TBlockEdge::Close, TBlockKind::Procedure, NameAt(next));
            break;
        case TDirective::Macro:
            DefineIfName(next, TSymbolKind::Macro);
            SetBlock(TBlockEdge::Open, TBlockKind::Macro, NameAt(next));
            ReadParameters(next + 1);
            break;
        case TDirective::Endm:
            SetBlock(TBlockEdge::Close, TBlockKind::Macro);
            break;
        case TDirective::Repeat:
            SetBlock(TBlockEdge::Open, TBlockKind::Repeat);
            ReadExpression(next);
            break;
        case TDirective::RepeatWithParameter:
            SetBlock(TBlockEdge::Open, TBlockKind::Repeat);
            DefineIfName(next, TSymbolKind::MacroParameter);
            ReadExpression(next + 1);
            break;
        case TDirective::Segment:
            DefineIfName(next, TSymbolKind::Segment);
            SetBlock(TBlockEdge::Open, TBlockKind::Segment, NameAt(next));
            break;
        case TDirective::Ends:
            if (IsUserWord(next)) Add(next, TItemRole::Use);
            SetBlock(TBlockEdge::Close, TBlockKind::Segment, NameAt(next));
            break;
        case TDirective::Struc:
        case TDirective::Union:  // without a name: a union or structure nested in a structure
            DefineIfName(next, DirectiveOf(at) == TDirective::Union ? TSymbolKind::Union : TSymbolKind::Structure);
            SetBlock(TBlockEdge::Open, TBlockKind::Structure, NameAt(next));
            break;
        case TDirective::Record:
            DefineIfName(next, TSymbolKind::Record);
            ReadRecordFields(next + 1);
            break;
        case TDirective::Group:
            DefineIfName(next, TSymbolKind::Group);
            ReadExpression(next + 1);
            break;
        case TDirective::Label:
            DefineIfName(next, TSymbolKind::Label);
            ReadExpression(next + 1);
            break;
        case TDirective::Typedef:
            DefineIfName(next, TSymbolKind::Type);
            ReadExpression(next + 1);
            break;
        case TDirective::If:
            SetBlock(TBlockEdge::Open, TBlockKind::Conditional);
            ReadExpression(next);
            break;
        case TDirective::Else:
            SetBlock(TBlockEdge::Middle, TBlockKind::Conditional);
            ReadExpression(next);
            break;
        case TDirective::Endif:
            SetBlock(TBlockEdge::Close, TBlockKind::Conditional);
            break;
        case TDirective::Comment:
            ReadComment(at);
            break;
        case TDirective::Extern:
            ReadDeclarations(next, TSymbolKind::External);
            break;
        case TDirective::Public:
            ReadPublicNames(next);
            break;
        case TDirective::Local:  // a macro's or a procedure's: the index tells them apart
            ReadDeclarations(next, TSymbolKind::MacroLocal);
            break;
        case TDirective::Arg:
            ReadDeclarations(next, TSymbolKind::Argument);
            break;
        case TDirective::Include:
            ReadInclude(at);
            break;
        case TDirective::Locals:
            ReadLocals(at);
            break;
        case TDirective::NoLocals:
            facts_.Locals = TLocalsSwitch::Off;
            break;
        case TDirective::Ideal:
            facts_.Exit.Ideal = true;
            break;
        case TDirective::Masm:
            facts_.Exit.Ideal = false;
            break;
        case TDirective::SimplifiedSegment:
            Add(at, TItemRole::Definition, TSymbolKind::SimplifiedSegment);
            break;
        case TDirective::Uses:
        case TDirective::TextOperands:
            break;
        default:  // Data, Equate without a name, End, Expression
            ReadExpression(next);
            break;
        }
    }

    void ReadStatement(size_t at) {
        if (!IsName(at)) {
            if (!IsPunctuation(at, '%')) ReadExpression(at);  // %OUT, %TITLE...: text
            return;
        }
        const TWordClass first = ClassOf(at);
        const size_t next = at + 1;
        if (first == TWordClass::Instruction || first == TWordClass::Register) {
            ReadExpression(next);
            return;
        }
        if (IsName(next) && IsSpelledName(at)) {
            const TWordInfo second = tokens_[next].Word;
            // A directive of Ideal mode's "PROC name" form comes first; another word may be a
            // name (MASM programs name their stack segment "stack").
            const bool firstTakesName = first == TWordClass::Directive && DefinesNameBefore(DirectiveOf(at));
            const bool definingDirective =
                second.Class == TWordClass::Directive && DefinesNameBefore(second.Directive) && !firstTakesName;
            // "count WORD 0": a data type after a name defines it; "stack SEGMENT" may use a
            // word that is a directive elsewhere.
            const bool dataType = second.Class == TWordClass::Operator && second.Directive == TDirective::Data &&
                                  IsUserWordClass(first);
            if (definingDirective || dataType) {
                ReadNameFirst(at, next);
                return;
            }
        }
        if (IsPunctuation(next, '=') && IsUserWord(at)) {
            Define(at, TSymbolKind::Constant);
            ReadExpression(next + 1);
            return;
        }
        if (first == TWordClass::Directive) {
            ReadDirective(at);
            return;
        }
        if (IsUserWord(at)) {
            const TItemRole role = IsUserWord(next) && ClassOf(next) == TWordClass::None ? TItemRole::InstanceOrCall : TItemRole::Use;
            Add(at, role);
            ReadExpression(next);
            return;
        }
        ReadExpression(at);
    }

    std::string_view text_;
    const std::vector<TToken>& tokens_;
    size_t count_;
    TLineFacts& facts_;
};

void ClearFacts(TLineFacts& facts, TLineState entry) {
    facts.Items.clear();
    facts.Block = {};
    facts.Locals = TLocalsSwitch::None;
    facts.LocalsPrefix[0] = facts.LocalsPrefix[1] = '@';
    facts.IncludeColumn = -1;
    facts.IncludeName = {};
    facts.CommentStart = -1;
    facts.Exit = entry;
}

// The tokens of the line's code, thread-local so that reading a line allocates nothing once warm.
TLineTokens& TokenBuffer() {
    thread_local TLineTokens tokens;
    return tokens;
}

} // namespace

void ReadLine(std::string_view text, TLineState entry, TLineFacts& facts) {
    ClearFacts(facts, entry);
    if (entry.CommentDelimiter != 0) {
        facts.CommentStart = 0;
        if (text.find(entry.CommentDelimiter) != std::string_view::npos) {
            facts.Exit.CommentDelimiter = 0;
            facts.Block = {TBlockEdge::Close, TBlockKind::Comment, {}};
        }
        return;
    }
    TLineTokens& tokens = TokenBuffer();
    Tokenize(text, tokens);
    facts.CommentStart = tokens.CommentStart;
    TStatementReader(text, tokens, facts).Read();
    // A line of megabytes leaves no buffer of its size behind.
    constexpr size_t MostKeptTokens = 1 << 16;
    if (tokens.Tokens.capacity() > MostKeptTokens) std::vector<TToken>().swap(tokens.Tokens);
}

TLexicalPlace LexicalPlaceAt(std::string_view text, TLineState entry, int column) {
    TLineFacts facts;
    ReadLine(text, entry, facts);
    if (facts.CommentStart >= 0 && column > facts.CommentStart) return TLexicalPlace::Comment;
    if (entry.CommentDelimiter != 0) return TLexicalPlace::Comment;
    TLineTokens& tokens = TokenBuffer();
    Tokenize(text, tokens);
    for (const TToken& token : tokens.Tokens) {
        if (token.Type != TTokenType::String || column <= token.Start) continue;
        const bool runsOn = tokens.OpenString && &token == &tokens.Tokens.back();
        if (column < token.Start + token.Length || runsOn) return TLexicalPlace::String;
    }
    return TLexicalPlace::Code;
}

} // namespace korvel
