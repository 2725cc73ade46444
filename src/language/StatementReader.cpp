#include "StatementReader.h"

#include <algorithm>

namespace korvel {

void TStatementReader::Read() {
    size_t at = 0;
    if (count_ >= 2 && IsPunctuation(1, ':') && IsUserWord(0)) {
        Define(0, TSymbolKind::Label);
        at = IsPunctuation(2, ':') ? 3 : 2;  // "name::" is a label made public
    }
    if (at < count_) ReadStatement(at);
    ReadSubstitutions();
}

void TStatementReader::ReadSubstitutions() {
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

void TStatementReader::ReadExpression(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (!IsUserWord(i)) continue;
        const bool member = i >= 2 && IsPunctuation(i - 1, '.') && !tokens_[i].AfterBlank && !tokens_[i - 1].AfterBlank &&
                            (IsName(i - 2) || IsPunctuation(i - 2, ']') || IsPunctuation(i - 2, ')'));
        Add(i, member ? TItemRole::MemberUse : TItemRole::Use);
    }
}

void TStatementReader::ReadParameters(size_t from) {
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

void TStatementReader::ReadProcedureOperands(size_t from) {
    for (size_t i = from; i < count_; ++i) {
        if (IsUserWord(i) && IsPunctuation(i + 1, ':')) {
            Define(i, TSymbolKind::Argument);
            const size_t end = ElementEnd(i, count_);
            ReadTypeNames(i + 2, end);
            i = end;
        }
    }
}

void TStatementReader::ReadTypeNames(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (IsUserWord(i) && ClassOf(i) == TWordClass::None) Add(i, TItemRole::Use);
    }
}

void TStatementReader::ReadDeclarations(size_t from, TSymbolKind kind) {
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

void TStatementReader::ReadPublicNames(size_t from) {
    for (size_t i = from; i < count_; ++i) {
        if (IsUserWord(i) && ClassOf(i) == TWordClass::None) Add(i, TItemRole::Use);
    }
}

void TStatementReader::ReadRecordFields(size_t from) {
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

void TStatementReader::ReadInclude(size_t directive) {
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

void TStatementReader::ReadLocals(size_t directive) {
    facts_.Locals = TLocalsSwitch::On;
    size_t pos = static_cast<size_t>(tokens_[directive].Start + tokens_[directive].Length);
    while (pos < text_.size() && static_cast<unsigned char>(text_[pos]) <= ' ') ++pos;
    if (pos + 2 <= text_.size() && text_[pos] != ';' && static_cast<unsigned char>(text_[pos + 1]) > ' ') {
        facts_.LocalsPrefix[0] = text_[pos];
        facts_.LocalsPrefix[1] = text_[pos + 1];
    }
}

void TStatementReader::ReadComment(size_t directive) {
    size_t pos = static_cast<size_t>(tokens_[directive].Start + tokens_[directive].Length);
    while (pos < text_.size() && static_cast<unsigned char>(text_[pos]) <= ' ') ++pos;
    if (pos >= text_.size()) return;
    const char delimiter = text_[pos];
    facts_.CommentStart = static_cast<int>(pos);
    if (text_.find(delimiter, pos + 1) != std::string_view::npos) return;  // begins and ends here
    facts_.Exit.CommentDelimiter = delimiter;
    SetBlock(TBlockEdge::Open, TBlockKind::Comment);
}

void TStatementReader::ReadStatement(size_t at) {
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

} // namespace korvel
