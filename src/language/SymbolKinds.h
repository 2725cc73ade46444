// The vocabulary of the program model: what a name in the source is (its kind), what an
// occurrence of it does (its role), and the kinds of blocks that fold.
#pragma once

#include <cstdint>

namespace korvel {

enum class TSymbolKind : uint8_t {
    Label,              // name: / name LABEL type
    LocalLabel,         // @@name: while LOCALS is on
    Procedure,          // name PROC / PROC name
    Macro,              // name MACRO / MACRO name
    MacroParameter,     // a MACRO's parameters, the loop name of IRP, IRPC, FOR and FORC
    MacroLocal,         // LOCAL names in a macro body
    Argument,           // ARG names and arguments on a PROC line
    ProcedureLocal,     // LOCAL names in a procedure (stack variables)
    Variable,           // DB...DT, structure and record instances
    Constant,           // EQU, =, TEXTEQU, CATSTR...
    Segment,            // name SEGMENT / SEGMENT name
    SimplifiedSegment,  // .CODE, .DATA, CODESEG...: a segment without a name of the user's
    Group,
    Structure,
    Union,
    Record,
    Field,              // of a structure, union or record
    Type,               // TYPEDEF
    External,           // EXTRN, GLOBAL, COMM declarations
};

// What an occurrence of a name does.
enum class TItemRole : uint8_t {
    Definition,
    Use,
    MemberUse,  // after a dot: the field of "point.x", "[bx].next"
    // The first word of "A B ...": a variable A of structure type B, or the macro A called with
    // the argument B. Which one depends on B, defined anywhere, so it is decided when asked.
    InstanceOrCall,
    // "&name" inside a string: in a macro body, the parameter the expansion puts there; outside
    // one, plain text.
    Substitution,
};

enum class TBlockKind : uint8_t {
    Procedure,    // PROC ... ENDP
    Macro,        // MACRO ... ENDM
    Repeat,       // REPT, IRP, IRPC, WHILE, FOR, FORC ... ENDM
    Segment,      // SEGMENT ... ENDS
    Structure,    // STRUC, UNION ... ENDS
    Conditional,  // IF... ELSE... ENDIF
    Comment,      // COMMENT delimiter ... delimiter
};

// True when a closing keyword of `closer`'s kind ends a block of `opener`'s kind: ENDM ends
// macros and repeats, ENDS segments and structures.
constexpr bool Closes(TBlockKind closer, TBlockKind opener) {
    if (closer == TBlockKind::Macro) return opener == TBlockKind::Macro || opener == TBlockKind::Repeat;
    if (closer == TBlockKind::Segment) return opener == TBlockKind::Segment || opener == TBlockKind::Structure;
    return closer == opener;
}

// Macro bodies are text until expanded: a closing keyword inside one ends nothing outside it.
constexpr bool IsMacroBody(TBlockKind kind) { return kind == TBlockKind::Macro || kind == TBlockKind::Repeat; }

} // namespace korvel
