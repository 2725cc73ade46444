#include "LanguageWords.h"

#include "AsciiCase.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace korvel {

namespace {

using C = TWordClass;
using D = TDirective;

struct TWordGroup {
    TWordClass Class;
    TDirective Directive;
    std::string_view Words;  // upper case, separated by blanks
};

// Registers of the 386 (with the 486's test registers) and the FPU stack's ST.
constexpr std::string_view Registers =
    "AL AH AX EAX BL BH BX EBX CL CH CX ECX DL DH DX EDX SI ESI DI EDI BP EBP SP ESP "
    "CS DS ES SS FS GS CR0 CR2 CR3 CR4 DR0 DR1 DR2 DR3 DR4 DR5 DR6 DR7 TR3 TR4 TR5 TR6 TR7 ST";

constexpr std::string_view Instructions =
    // 8086
    "AAA AAD AAM AAS ADC ADD AND CALL CBW CLC CLD CLI CMC CMP CMPS CMPSB CMPSW CWD DAA DAS DEC DIV "
    "ESC HLT IDIV IMUL IN INC INT INTO IRET JA JAE JB JBE JC JCXZ JE JG JGE JL JLE JMP JNA JNAE JNB "
    "JNBE JNC JNE JNG JNGE JNL JNLE JNO JNP JNS JNZ JO JP JPE JPO JS JZ LAHF LDS LEA LES LOCK LODS "
    "LODSB LODSW LOOP LOOPE LOOPNE LOOPNZ LOOPZ MOV MOVS MOVSB MOVSW MUL NEG NOP NOT OR OUT POP "
    "POPF PUSH PUSHF RCL RCR REP REPE REPNE REPNZ REPZ RET RETF RETN ROL ROR SAHF SAL SAR SBB SCAS "
    "SCASB SCASW SHL SHR STC STD STI STOS STOSB STOSW SUB TEST WAIT XCHG XLAT XLATB XOR "
    // 186 and 286
    "BOUND ENTER INS INSB INSW LEAVE OUTS OUTSB OUTSW POPA PUSHA ARPL CLTS LAR LGDT LIDT LLDT LMSW "
    "LSL LTR SGDT SIDT SLDT SMSW STR VERR VERW "
    // 386, 486, Pentium
    "BSF BSR BT BTC BTR BTS CDQ CMPSD CWDE INSD IRETD IRETW JECXZ LFS LGS LSS LODSD MOVSD MOVSX "
    "MOVZX OUTSD POPAD POPAW POPFD POPFW PUSHAD PUSHAW PUSHFD PUSHFW SCASD STOSD SHLD SHRD "
    "SETA SETAE SETB SETBE SETC SETE SETG SETGE SETL SETLE SETNA SETNAE SETNB SETNBE SETNC SETNE "
    "SETNG SETNGE SETNL SETNLE SETNO SETNP SETNS SETNZ SETO SETP SETPE SETPO SETS SETZ "
    "LOOPD LOOPW LOOPED LOOPEW LOOPNED LOOPNEW LOOPNZD LOOPNZW LOOPZD LOOPZW JCXZW "
    "BSWAP CMPXCHG INVD INVLPG WBINVD XADD CPUID RDTSC RDMSR WRMSR CMPXCHG8B RSM "
    // 8087 to 387
    "F2XM1 FABS FADD FADDP FBLD FBSTP FCHS FCLEX FNCLEX FCOM FCOMP FCOMPP FCOS FDECSTP FDISI FNDISI "
    "FDIV FDIVP FDIVR FDIVRP FENI FNENI FFREE FIADD FICOM FICOMP FIDIV FIDIVR FILD FIMUL FINCSTP "
    "FINIT FNINIT FIST FISTP FISUB FISUBR FLD FLD1 FLDCW FLDENV FLDL2E FLDL2T FLDLG2 FLDLN2 FLDPI "
    "FLDZ FMUL FMULP FNOP FPATAN FPREM FPREM1 FPTAN FRNDINT FRSTOR FSAVE FNSAVE FSCALE FSETPM FSIN "
    "FSINCOS FSQRT FST FSTCW FNSTCW FSTENV FNSTENV FSTP FSTSW FNSTSW FSUB FSUBP FSUBR FSUBRP FTST "
    "FUCOM FUCOMP FUCOMPP FWAIT FXAM FXCH FXTRACT FYL2X FYL2XP1";

// Directives whose operands the reader reads as expressions, with nothing special about them.
constexpr std::string_view ExpressionDirectives =
    "ALIGN ASSUME EVEN EVENDATA ORG EXITM PURGE GOTO ERR ERRIF ERRIF1 ERRIF2 ERRIFB ERRIFDEF "
    "ERRIFDIF ERRIFDIFI ERRIFE ERRIFIDN ERRIFIDNI ERRIFNB ERRIFNDEF .ERR .ERR1 .ERR2 .ERRB .ERRDEF "
    ".ERRDIF .ERRDIFI .ERRE .ERRIDN .ERRIDNI .ERRNB .ERRNDEF .ERRNZ .EXIT EXITCODE RETCODE "
    "GETFIELD SETFIELD SETFLAG FLIPFLAG TBLINIT TBLINST TBLPTR ENUM ALIAS";

// Directives whose operands are names of options, texts or files, never the user's symbols.
constexpr std::string_view TextDirectives =
    "MODEL .MODEL OPTION TITLE SUBTTL PAGE NAME DISPLAY ECHO .RADIX RADIX INCLUDELIB VERSION EMUL "
    "NOEMUL JUMPS NOJUMPS SMART NOSMART MULTERRS NOMULTERRS WARN NOWARN DOSSEG .DOSSEG .STARTUP "
    "STARTUPCODE .LIST .NOLIST .XLIST .LALL .SALL .XALL .CREF .NOCREF .XCREF .LFCOND .SFCOND .TFCOND "
    ".ALPHA .SEQ .MSFLOAT PUSHSTATE POPSTATE LARGESTACK SMALLSTACK PROCDESC PROCTYPE FASTIMUL "
    "P8086 P8087 P186 P286 P286N P286P P287 P386 P386N P386P P387 P486 P486N P586 P586N P587 PNO87 "
    ".8086 .8087 .186 .286 .286C .286P .287 .386 .386C .386P .387 .486 .486C .486P .586 .586C .586P .587";

constexpr std::string_view SimplifiedSegments =
    ".CODE .DATA .DATA? .CONST .FARDATA .FARDATA? .STACK CODESEG DATASEG UDATASEG CONST FARDATA "
    "UFARDATA STACK";

constexpr std::string_view Operators =
    "PTR OFFSET SEG SHORT NEAR FAR DUP SIZE LENGTH SIZEOF LENGTHOF TYPE .TYPE MASK WIDTH HIGH LOW "
    "HIGHWORD LOWWORD THIS MOD EQ NE LT LE GT GE SYMTYPE UNKNOWN NOTHING ABS DATAPTR CODEPTR NEAR16 "
    "NEAR32 FAR16 FAR32 RETURNS VARARG REQ USE16 USE32";

// Data types: operators in "word ptr", data directives after a name ("count word 0").
constexpr std::string_view DataTypes = "BYTE SBYTE WORD SWORD DWORD SDWORD FWORD PWORD QWORD TBYTE REAL4 REAL8 REAL10";

constexpr std::string_view PredefinedSymbols =
    "@CODE @CODESIZE @CPU @CURSEG @DATA @DATASIZE @FARDATA @FARDATA? @FILENAME @INTERFACE @MODEL "
    "@STACK @STARTUP @WORDSIZE @32BIT @@32BIT @@INTERFACE @@OBJECT @F @B @TABLE_ @TABLEADDR_ "
    "??DATE ??FILENAME ??TIME ??VERSION";

constexpr std::string_view ContextualWords =
    "TINY SMALL MEDIUM COMPACT LARGE HUGE TCHUGE TPASCAL FLAT C CPP PASCAL BASIC FORTRAN PROLOG SYSCALL "
    "STDCALL NOLANGUAGE WINDOWS ODDNEAR ODDFAR NORMAL OS_DOS OS_OS2 "
    // Ideal mode's object tables: rare, while "table" is a common name for an array
    "TABLE";

constexpr TWordGroup Groups[] = {
    {C::Register, D::None, Registers},
    {C::Instruction, D::None, Instructions},
    // AND, OR, XOR, NOT, SHL, SHR are instructions and operators alike; the list above has them.
    {C::Operator, D::None, Operators},
    {C::Operator, D::Data, DataTypes},
    {C::Predefined, D::None, PredefinedSymbols},
    {C::Contextual, D::None, ContextualWords},
    {C::Directive, D::Proc, "PROC"},
    {C::Directive, D::Endp, "ENDP"},
    {C::Directive, D::Macro, "MACRO"},
    {C::Directive, D::Endm, "ENDM"},
    {C::Directive, D::Repeat, "REPT WHILE"},
    {C::Directive, D::RepeatWithParameter, "IRP IRPC FOR FORC"},
    {C::Directive, D::Segment, "SEGMENT"},
    {C::Directive, D::Ends, "ENDS"},
    {C::Directive, D::Struc, "STRUC STRUCT"},
    {C::Directive, D::Union, "UNION"},
    {C::Directive, D::Record, "RECORD"},
    {C::Directive, D::Group, "GROUP"},
    {C::Directive, D::Label, "LABEL"},
    {C::Directive, D::Typedef, "TYPEDEF"},
    {C::Directive, D::Data, "DB DW DD DF DP DQ DT"},
    {C::Directive, D::Equate, "EQU TEXTEQU CATSTR SUBSTR INSTR SIZESTR"},
    {C::Directive, D::If, "IF IF1 IF2 IFB IFDEF IFDIF IFDIFI IFE IFIDN IFIDNI IFNB IFNDEF"},
    {C::Directive, D::Else,
     "ELSE ELSEIF ELSEIF1 ELSEIF2 ELSEIFB ELSEIFDEF ELSEIFDIF ELSEIFDIFI ELSEIFE ELSEIFIDN ELSEIFIDNI "
     "ELSEIFNB ELSEIFNDEF"},
    {C::Directive, D::Endif, "ENDIF"},
    {C::Directive, D::Comment, "COMMENT"},
    {C::Directive, D::Extern, "EXTRN EXTERN EXTERNDEF GLOBAL COMM"},
    {C::Directive, D::Public, "PUBLIC PUBLICDLL"},
    {C::Directive, D::Local, "LOCAL"},
    {C::Directive, D::Arg, "ARG"},
    {C::Directive, D::Uses, "USES"},
    {C::Directive, D::Include, "INCLUDE"},
    {C::Directive, D::Locals, "LOCALS"},
    {C::Directive, D::NoLocals, "NOLOCALS"},
    {C::Directive, D::Ideal, "IDEAL"},
    {C::Directive, D::Masm, "MASM MASM51 NOMASM51 QUIRKS"},
    {C::Directive, D::SimplifiedSegment, SimplifiedSegments},
    {C::Directive, D::End, "END"},
    {C::Directive, D::TextOperands, TextDirectives},
    {C::Directive, D::Expression, ExpressionDirectives},
};

// A fixed open-addressing table, filled once: a lookup is a hash of at most MaxWord bytes and a
// probe or two, which matters since the reader looks up every word of every line.
class TWordTable {
public:
    static constexpr size_t MaxWord = 15;

    TWordTable() {
        for (const TWordGroup& group : Groups) {
            std::string_view words = group.Words;
            while (!words.empty()) {
                const size_t blank = words.find(' ');
                const std::string_view word = words.substr(0, blank);
                if (!word.empty()) Add(word, {group.Class, group.Directive});
                words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
            }
        }
    }

    TWordInfo Find(std::string_view word) const {
        if (word.empty() || word.size() > MaxWord) return {};
        char upper[MaxWord];
        for (size_t i = 0; i < word.size(); ++i) upper[i] = AsciiUpper(word[i]);
        const std::string_view key(upper, word.size());
        for (size_t slot = Hash(key);; slot = (slot + 1) % Slots) {
            const TSlot& entry = slots_[slot];
            if (entry.Length == 0) return {};
            if (entry.Length == key.size() && std::memcmp(entry.Text, upper, key.size()) == 0) return entry.Info;
        }
    }

private:
    static constexpr size_t Slots = 4096;  // about four times the words, so probes stay short

    struct TSlot {
        char Text[MaxWord] = {};
        unsigned char Length = 0;
        TWordInfo Info;
    };

    static size_t Hash(std::string_view key) {
        uint32_t hash = 2166136261u;
        for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash % Slots;
    }

    // A word listed twice keeps its first class: the instruction AND stays an instruction.
    void Add(std::string_view word, TWordInfo info) {
        for (size_t slot = Hash(word);; slot = (slot + 1) % Slots) {
            TSlot& entry = slots_[slot];
            if (entry.Length == word.size() && std::memcmp(entry.Text, word.data(), word.size()) == 0) return;
            if (entry.Length != 0) continue;
            std::memcpy(entry.Text, word.data(), word.size());
            entry.Length = static_cast<unsigned char>(word.size());
            entry.Info = info;
            return;
        }
    }

    std::array<TSlot, Slots> slots_;
};

const TWordTable& Table() {
    static const TWordTable table;
    return table;
}

} // namespace

TWordInfo LookUpWord(std::string_view word) {
    return Table().Find(word);
}

std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = AsciiUpper(c);
    return key;
}

bool IsNameSpelling(std::string_view text) {
    if (text.empty() || text.size() > 255 || !IsNameStart(text[0])) return false;
    bool onlyDollarsAndQuestionMarks = true;
    for (const char c : text) {
        if (!IsNamePart(c)) return false;
        if (c != '$' && c != '?') onlyDollarsAndQuestionMarks = false;
    }
    return !onlyDollarsAndQuestionMarks;
}

} // namespace korvel
