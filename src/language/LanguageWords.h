// The words TASM reserves, in both of its modes: registers, instructions (8086 to Pentium, 8087 to
// 387), directives and operators, and the symbols the assembler predefines. The program model asks
// it whether a word in an operand names something of the user's, and rename asks it which names a
// user may not take. A word list of the model's own, so that it needs neither Qt nor a data file.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

enum class TWordClass : unsigned char {
    None,         // no reserved word: a name of the user's
    Register,     // AX, ES, EAX, CR0, ST...
    Instruction,  // MOV, JNZ, FADD, and the prefixes REP, LOCK
    Directive,    // PROC, DB, .CODE, IDEAL, INCLUDE...
    Operator,     // PTR, OFFSET, DUP, SHL, EQ, NEAR, BYTE, NOTHING...
    Predefined,   // @data, @code, @@32Bit, ??date, @F...
    // Words TASM takes as keywords only in some places (language and model names: C, PASCAL,
    // SMALL, FLAT...). A user may name a variable C, so they count as names in operands and may
    // be taken by a rename; the reader skips them where they are keywords (.MODEL, PROC, PUBLIC).
    Contextual,
};

// What a directive (or an operator that doubles as one, like WORD in "count WORD 0") does to the
// line it is on, as the line reader needs to know it.
enum class TDirective : unsigned char {
    None,
    Proc, Endp, Macro, Endm, Repeat /* REPT WHILE */, RepeatWithParameter /* IRP IRPC FOR FORC */,
    Segment, Ends, Struc, Union, Record, Group, Label, Typedef,
    Data,        // DB...DT, and BYTE, WORD... after a name
    Equate,      // EQU TEXTEQU CATSTR SUBSTR INSTR SIZESTR
    If, Else, Endif, Comment,
    Extern,      // EXTRN EXTERN EXTERNDEF GLOBAL COMM
    Public,      // PUBLIC PUBLICDLL
    Local, Arg, Uses,
    Include, Locals, NoLocals, Ideal, Masm,
    SimplifiedSegment,  // .CODE .DATA CODESEG DATASEG .STACK...
    End,
    TextOperands,       // MODEL, TITLE, %OUT, OPTION...: operands that name nothing
    Expression,         // any other directive: operands are expressions (ORG, ASSUME, ALIGN...)
};

struct TWordInfo {
    TWordClass Class = TWordClass::None;
    TDirective Directive = TDirective::None;
};

// What a word is, letter case ignored.
TWordInfo LookUpWord(std::string_view word);
inline TWordClass ClassifyWord(std::string_view word) { return LookUpWord(word).Class; }

// True for words TASM would not take as a name of the user's.
inline bool IsReservedWord(std::string_view word) {
    const TWordClass wordClass = ClassifyWord(word);
    return wordClass != TWordClass::None && wordClass != TWordClass::Contextual;
}

// Characters of names: the first one, and those after it.
inline bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '$' || c == '?';
}
inline bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// The form in which names compare (TASM ignores letter case): upper case.
std::string NameKey(std::string_view name);

// True when `text` is spelled as a TASM name: letters, digits and _ @ $ ?, not starting with a
// digit, not only made of $ and ?, at most 255 characters. Reserved words are spelled as names.
bool IsNameSpelling(std::string_view text);

} // namespace korvel
