// What names stand for in one document: every kind of definition reached from a use, local
// labels with and without LOCALS, Ideal mode, macro parameters and LOCAL names, structures and
// records; the outline; names in scope; uses without a definition.
#include "LanguageFixture.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using test::FindWord;
using test::MakeFile;

// A program of one document without INCLUDEs.
class TOneFile {
public:
    explicit TOneFile(std::string source) : source_(std::move(source)) {
        program_ = TProgram::Assemble(MakeFile("", source_), includes_);
    }
    const TProgram& Program() const { return program_; }
    const std::string& Source() const { return source_; }

    // The definitions of the `nth` occurrence of `word`, as "kind word@line:column".
    std::string DefinitionOf(std::string_view word, int nth) const {
        const test::TWordPlace at = FindWord(source_, word, nth);
        std::string out;
        for (const TSymbol& symbol : program_.DefinitionsAt(0, at.Line, at.Column + 1)) {
            if (!out.empty()) out += ", ";
            out += std::to_string(static_cast<int>(symbol.Kind)) + " " + symbol.Name + "@" + std::to_string(symbol.Place.Line) +
                   ":" + std::to_string(symbol.Place.Column);
        }
        return out;
    }
    std::string Expected(std::string_view word, int nth, TSymbolKind kind) const {
        const test::TWordPlace at = FindWord(source_, word, nth);
        return std::to_string(static_cast<int>(kind)) + " " + std::string(word) + "@" + std::to_string(at.Line) + ":" +
               std::to_string(at.Column);
    }

private:
    std::string source_;
    TIncludeFiles includes_;
    TProgram program_;
};

struct DefinitionCase {
    const char* word;  // the occurrence clicked
    int nth;
    const char* definition;  // the occurrence it leads to, or nullptr for none
    int definitionNth;
    TSymbolKind kind;
};

void ExpectDefinitions(const TOneFile& file, const std::vector<DefinitionCase>& cases) {
    for (const DefinitionCase& c : cases) {
        const std::string expected = c.definition ? file.Expected(c.definition, c.definitionNth, c.kind) : "";
        EXPECT_EQ(file.DefinitionOf(c.word, c.nth), expected) << c.word << " #" << c.nth;
    }
}

const char* const MasmProgram = R"(	.model small
	.stack 100h
	locals
CR	equ	0Dh
count	=	5
point	struc
px	dw	?
py	dw	?
point	ends
flags	record	carry:1, rest:7
cursor	typedef	near ptr word
	.data
msg	db	'Hi', CR, '$'
origin	point	<>
buf	label	byte
	extrn	far_print:far
	public	main
print	macro	text, n
	local	again
again:	mov	dx, offset text
	loop	again
	endm
	.code
main	proc
	mov	ax, @data
	mov	ax, origin.px
	mov	cx, COUNT
@@loop:	print	msg, 3
	jmp	@@loop
	call	helper
	call	far_print
	mov	al, mask carry
	lea	si, buf
	ret
main	endp
helper	proc
@@loop:	dec	cx
	jnz	@@loop
	ret
helper	endp
	end	main
)";

TEST(ProgramTest, EveryKindOfDefinitionIsReachedFromItsUses) {
    const TOneFile file(MasmProgram);
    using K = TSymbolKind;
    ExpectDefinitions(file, {
        {"CR", 1, "CR", 0, K::Constant},
        {"COUNT", 0, "count", 0, K::Constant},  // letter case ignored
        {"point", 2, "point", 0, K::Structure},
        {"origin", 1, "origin", 0, K::Variable},  // a structure instance
        {"px", 1, "px", 0, K::Field},
        {"carry", 1, "carry", 0, K::Field},
        {"msg", 1, "msg", 0, K::Variable},
        {"buf", 1, "buf", 0, K::Label},
        {"print", 1, "print", 0, K::Macro},
        {"text", 1, "text", 0, K::MacroParameter},
        {"again", 2, "again", 0, K::MacroLocal},
        {"again", 1, "again", 0, K::MacroLocal},  // the label of a LOCAL name is that name
        {"@@loop", 1, "@@loop", 0, K::LocalLabel},
        {"@@loop", 3, "@@loop", 2, K::LocalLabel},  // each procedure has its own
        {"helper", 0, "helper", 1, K::Procedure},
        {"helper", 2, "helper", 1, K::Procedure},  // the name on ENDP
        {"far_print", 1, "far_print", 0, K::External},
        {"main", 0, "main", 1, K::Procedure},  // PUBLIC
        {"main", 3, "main", 1, K::Procedure},  // END
        {"main", 1, "main", 1, K::Procedure},  // a definition gives itself
        {"cursor", 0, "cursor", 0, K::Type},
        {"flags", 0, "flags", 0, K::Record},
    });
}

TEST(ProgramTest, LocalLabelsFollowLocals) {
    // Without LOCALS (MASM mode), @@x is an ordinary label of the whole program.
    const TOneFile off("a proc\n@@x: nop\na endp\nb proc\n jmp @@x\nb endp\n");
    ExpectDefinitions(off, {{"@@x", 1, "@@x", 0, TSymbolKind::Label}});
    // With LOCALS, outside procedures, a local label lives between two ordinary labels.
    const TOneFile on("\tlocals\nfirst:\n@@x: nop\n jmp @@x\nsecond:\n jmp @@x\n");
    ExpectDefinitions(on, {{"@@x", 1, "@@x", 0, TSymbolKind::LocalLabel}, {"@@x", 2, nullptr, 0, TSymbolKind::Label}});
    // Another prefix, and NOLOCALS after it.
    const TOneFile prefix("\tlocals __\np proc\n__a: jmp __a\np endp\n\tnolocals\nq proc\n jmp __a\nq endp\n");
    ExpectDefinitions(prefix, {{"__a", 1, "__a", 0, TSymbolKind::LocalLabel}, {"__a", 2, nullptr, 0, TSymbolKind::Label}});
}

TEST(ProgramTest, IdealModeScopes) {
    const TOneFile file(R"(	ideal
	model small
struc point
x	dw	?
ends
	dataseg
p	point	<>
x_count	dw	0
	codeseg
proc main
@@l:	mov	ax, [p.x]
	jmp	@@l
	mov	ax, x
	mov	ax, [x_count]
endp main
	end	main
)");
    using K = TSymbolKind;
    ExpectDefinitions(file, {
        {"@@l", 1, "@@l", 0, K::LocalLabel},  // local symbols are on in Ideal mode
        {"x", 1, "x", 0, K::Field},           // after a dot
        {"x", 2, nullptr, 0, K::Field},       // a field is no name of the program in Ideal mode
        {"p", 1, "p", 0, K::Variable},
        {"x_count", 1, "x_count", 0, K::Variable},
        {"main", 1, "main", 0, K::Procedure},
        {"main", 2, "main", 0, K::Procedure},
    });
}

TEST(ProgramTest, MacroCallsAndStructureInstancesAreToldApart) {
    const TOneFile file("show macro what\n mov dx, what\n endm\nitem struc\nv db ?\nitem ends\nfirst item <>\n show first\n");
    ExpectDefinitions(file, {
        {"first", 0, "first", 0, TSymbolKind::Variable},
        {"show", 1, "show", 0, TSymbolKind::Macro},
        {"first", 1, "first", 0, TSymbolKind::Variable},
        {"what", 1, "what", 0, TSymbolKind::MacroParameter},
    });
}

TEST(ProgramTest, BrokenTextLosesNoDefinitionAbove) {
    const TOneFile file("value dw 1\nprint_num proc\n mov ax, value\n call print_num\n mov ax, [bx\n endp endp endp\n 'unclosed\nprint_n");
    ExpectDefinitions(file, {
        {"value", 1, "value", 0, TSymbolKind::Variable},
        {"print_num", 1, "print_num", 0, TSymbolKind::Procedure},
    });
    EXPECT_EQ(file.Program().UnresolvedUses(0).size(), 1u);  // the half-typed print_n
}

TEST(ProgramTest, QueriesOutsideTheTextAnswerNothing) {
    const TOneFile file("a proc\n call a\na endp\n");
    const TProgram& program = file.Program();
    for (const auto& [f, line, column] : {std::tuple{1, 0, 0}, std::tuple{-1, 0, 0}, std::tuple{0, 99, 0}, std::tuple{0, -5, 0},
                                          std::tuple{0, 1, 999}, std::tuple{0, 1, -3}}) {
        EXPECT_TRUE(program.DefinitionsAt(f, line, column).empty());
        EXPECT_EQ(program.PlanRename(f, line, column, "b").Refusal, TRenameRefusal::NotAName);
        EXPECT_EQ(program.NamesInScope(f, line, "zz").size(), 0u);
    }
    EXPECT_EQ(program.DefinitionsOf("a", 0, 1000).size(), 1u);
    EXPECT_TRUE(program.Outline(3).empty());
    EXPECT_TRUE(program.ReferencesOf(TSymbol{{7, 0, 0, 1}, TSymbolKind::Label, "a"}).empty());
    TIncludeFiles includes;
    const TProgram none = TProgram::Assemble(nullptr, includes);
    EXPECT_TRUE(none.Files().empty());
    EXPECT_TRUE(none.DefinitionsAt(0, 0, 0).empty());
}

TEST(ProgramTest, OutlineListsDefinitionsInOrder) {
    const TOneFile file(MasmProgram);
    using K = TSymbolKind;
    const struct {
        K kind;
        const char* word;
        int nth;
    } expected[] = {
        {K::SimplifiedSegment, ".stack", 0}, {K::Constant, "CR", 0}, {K::Constant, "count", 0},
        {K::Structure, "point", 0}, {K::Field, "px", 0}, {K::Field, "py", 0}, {K::Record, "flags", 0},
        {K::Field, "carry", 0}, {K::Field, "rest", 0}, {K::Type, "cursor", 0}, {K::SimplifiedSegment, ".data", 0},
        {K::Variable, "msg", 0}, {K::Variable, "origin", 0}, {K::Label, "buf", 0}, {K::External, "far_print", 0},
        {K::Macro, "print", 0}, {K::SimplifiedSegment, ".code", 0}, {K::Procedure, "main", 1},
        {K::LocalLabel, "@@loop", 0}, {K::Procedure, "helper", 1}, {K::LocalLabel, "@@loop", 2},
    };
    const std::vector<TOutlineEntry> outline = file.Program().Outline(0);
    ASSERT_EQ(outline.size(), std::size(expected));
    for (size_t i = 0; i < outline.size(); ++i) {
        const test::TWordPlace at = FindWord(file.Source(), expected[i].word, expected[i].nth);
        EXPECT_EQ(outline[i].Kind, expected[i].kind) << i;
        EXPECT_EQ(outline[i].Name, expected[i].word) << i;
        EXPECT_EQ(outline[i].Line, at.Line) << i;
    }
}

TEST(ProgramTest, NamesInScopeWithHints) {
    const TOneFile file(MasmProgram);
    const auto names = [&](std::string_view word, int nth, std::string_view prefix) {
        const test::TWordPlace at = FindWord(file.Source(), word, nth);
        std::string out;
        for (const TScopeName& name : file.Program().NamesInScope(0, at.Line, prefix)) out += name.Name + " ";
        return out;
    };
    EXPECT_EQ(names("loop", 0, ""), "again n text CR count point px py flags carry rest cursor msg origin buf far_print print main helper ");
    EXPECT_EQ(names("jnz", 0, "@@"), "@@loop ");
    EXPECT_EQ(names("jnz", 0, "HE"), "helper ");
    EXPECT_EQ(names("jnz", 0, "x"), "");
    const std::vector<TScopeName> hinted = file.Program().NamesInScope(0, 0, "msg");
    ASSERT_EQ(hinted.size(), 1u);
    EXPECT_EQ(hinted[0].Kind, TSymbolKind::Variable);
    EXPECT_EQ(hinted[0].Hint, "msg db 'Hi', CR, '$'");
}

TEST(ProgramTest, UsesWithoutDefinitions) {
    const TOneFile file("\tlocals\n\tdb '&text outside macros'\np proc\n jmp @@gone\n call missing\n mov ax, [bx].nofield\n mov ax, @data\np endp\nm macro a\n mov ax, a\n mov ax, later\n endm\n");
    std::string out;
    for (const TUnresolvedUse& use : file.Program().UnresolvedUses(0)) {
        out += use.Name + (use.InMacroBody ? "(macro) " : " ");
    }
    EXPECT_EQ(out, "@@gone missing nofield later(macro) ");
}

} // namespace
} // namespace korvel
