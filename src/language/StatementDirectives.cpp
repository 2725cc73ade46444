// The directives that define, open and close: in MASM mode's "name DIRECTIVE" order and in
// Ideal mode's "DIRECTIVE name".
#include "StatementReader.h"

namespace korvel {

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

void TStatementReader::ReadNameFirst(size_t name, size_t directive) {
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

void TStatementReader::ReadDirective(size_t at) {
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

} // namespace korvel
