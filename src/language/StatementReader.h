// A statement is read in the order TASM reads one: an optional "label:", then either a name
// followed by a directive that defines it (MASM mode's "name PROC", "name DB", "name = 1"), or a
// directive, instruction or macro name followed by operands (Ideal mode's "PROC name" as well;
// both forms are accepted in both modes, so that a half-converted program still reads). Names in
// operands that are no reserved words are uses.
//
// The statement reader is the line reader's inside: StatementReader.cpp reads statements and
// operands, StatementDirectives.cpp the directives that define, open and close.
#pragma once

#include "LineReader.h"
#include "LineTokens.h"

#include <string_view>
#include <vector>

namespace korvel {

inline bool IsUserWordClass(TWordClass wordClass) { return wordClass == TWordClass::None || wordClass == TWordClass::Contextual; }

// Directives that follow the name they define or close ("name PROC", "name ENDS").
bool DefinesNameBefore(TDirective directive);

class TStatementReader {
public:
    TStatementReader(std::string_view text, const TLineTokens& tokens, TLineFacts& facts)
        : text_(text), tokens_(tokens.Tokens), count_(tokens.Tokens.size()), facts_(facts) {}

    void Read();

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
    void ReadSubstitutions();

    // Operands: every name that is not reserved is a use; one right after a dot is a field.
    void ReadExpression(size_t from, size_t to);
    void ReadExpression(size_t from) { ReadExpression(from, count_); }

    // "name MACRO a, b:REQ, c:=<1>" and, as TASM allows, parameters parted by blanks.
    void ReadParameters(size_t from);

    // The rest of a PROC line: language and distance words, USES registers, and arguments
    // "name:type" (whose types may be structures of the user's).
    void ReadProcedureOperands(size_t from);

    // Types after a colon: structure names are uses; language names here are keywords.
    void ReadTypeNames(size_t from, size_t to);

    // EXTRN, GLOBAL, COMM, LOCAL, ARG: "[language] [NEAR|FAR] name:type[:count], ..." each
    // defines its first name; what follows names types and counts.
    void ReadDeclarations(size_t from, TSymbolKind kind);

    // PUBLIC: a list of names, maybe after a language word each.
    void ReadPublicNames(size_t from);

    // "name RECORD a:3, b:5=0": the fields are names, the widths and values expressions.
    void ReadRecordFields(size_t from);

    // INCLUDE's operand is a file name, quoted, in angle brackets or up to a blank.
    void ReadInclude(size_t directive);

    // "LOCALS" alone, or with another prefix of two characters ("LOCALS __").
    void ReadLocals(size_t directive);

    // "COMMENT *": the delimiter is the first character after the word; the comment runs to the
    // end of the line where the delimiter comes again.
    void ReadComment(size_t directive);

    // "name DIRECTIVE ...": the name comes first.
    void ReadNameFirst(size_t name, size_t directive);

    // "DIRECTIVE ...": Ideal mode's "PROC name" and every directive without a name before it.
    void ReadDirective(size_t at);

    // The statement from token `at` on, after the label if there is one.
    void ReadStatement(size_t at);

    std::string_view text_;
    const std::vector<TToken>& tokens_;
    size_t count_;
    TLineFacts& facts_;
};

} // namespace korvel
