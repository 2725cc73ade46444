// References and renaming on a program of two files: a procedure defined in an INCLUDE file and
// used in the document, each kind of scope, and the names a rename refuses.
#include "LanguageFixture.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using test::FindWord;
using test::TSourceFolder;

const char* const MainSource = R"(	locals
	include io.inc
	.code
start:	call	print_num
	call	Print_Num
	print_char '!'
	mov	ax, count
	mov	ax, [bx].px
	mov	ax, [bx].shared
	public	print_num
main	proc
@@a:	jmp	@@a
@@b:	jmp	@@b
	ret
main	endp
	end	start
)";

const char* const IncludeSource = R"(count	dw	0
point	struc
px	dw	?
shared	dw	?
point	ends
pair	struc
shared	dw	?
pair	ends
print_num	proc	near
	ret
print_num	endp
print_char	macro	char, times
	mov	dl, char
	db	'&char&', 0
	endm
	.data
)";

class RenameTest : public ::testing::Test {
protected:
    RenameTest() {
        folder_.Write("main.asm", MainSource);
        folder_.Write("io.inc", IncludeSource);
        program_ = folder_.Assemble("main.asm");
    }

    // The place of the nth occurrence of a word in the main document (file 0) or the include (1).
    static test::TWordPlace At(int file, std::string_view word, int nth = 0) {
        return FindWord(file == 0 ? MainSource : IncludeSource, word, nth);
    }

    TRenamePlan Plan(int file, std::string_view word, int nth, std::string_view newName) const {
        const test::TWordPlace at = At(file, word, nth);
        return program_.PlanRename(file, at.Line, at.Column, newName);
    }

    // The two texts with a plan's edits made, last place first as the plan orders them.
    std::vector<std::string> Applied(const TRenamePlan& plan) const {
        std::vector<std::string> texts{MainSource, IncludeSource};
        for (const TFileEdits& file : plan.Files) {
            std::vector<std::string> lines;
            std::string& text = texts[static_cast<size_t>(file.File)];
            size_t start = 0;
            for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) lines.push_back(text.substr(start, end - start));
            for (const TTextEdit& edit : file.Edits) {
                lines[static_cast<size_t>(edit.Line)].replace(static_cast<size_t>(edit.Column), static_cast<size_t>(edit.Length), edit.Text);
            }
            text.clear();
            for (const std::string& line : lines) text += line + "\n";
        }
        return texts;
    }

    TSourceFolder folder_;
    TProgram program_;
};

TEST_F(RenameTest, ReferencesOfAProcedureInAnIncludeFile) {
    const test::TWordPlace use = At(0, "print_num");
    const std::vector<TSymbol> definitions = program_.DefinitionsAt(0, use.Line, use.Column);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0].Place.File, 1);
    std::string out;
    for (const TNameOccurrence& reference : program_.ReferencesOf(definitions[0])) {
        out += std::to_string(reference.Place.File) + ":" + std::to_string(reference.Place.Line) + (reference.Definition ? "d " : " ");
    }
    EXPECT_EQ(out, "0:3 0:4 0:9 1:8d 1:10 ");
}

TEST_F(RenameTest, RenamingAProcedureChangesBothFiles) {
    const TRenamePlan plan = Plan(0, "Print_Num", 0, "show_number");
    ASSERT_EQ(plan.Refusal, TRenameRefusal::None);
    const std::vector<std::string> texts = Applied(plan);
    EXPECT_EQ(texts[0].find("print_num"), std::string::npos);
    EXPECT_EQ(texts[0].find("Print_Num"), std::string::npos);
    EXPECT_NE(texts[0].find("\tpublic\tshow_number\n"), std::string::npos);
    EXPECT_NE(texts[1].find("show_number\tproc\tnear\n\tret\nshow_number\tendp\n"), std::string::npos);
    // The renamed program means what the old one meant.
    TSourceFolder renamed;
    renamed.Write("main.asm", texts[0]);
    renamed.Write("io.inc", texts[1]);
    const TProgram after = renamed.Assemble("main.asm");
    EXPECT_TRUE(after.UnresolvedUses(0).size() == program_.UnresolvedUses(0).size());
    EXPECT_EQ(after.DefinitionsOf("show_number", 0, 3).size(), 1u);
}

TEST_F(RenameTest, ScopedNamesRenameOnlyInTheirScope) {
    // A local label: its procedure's occurrences only.
    const TRenamePlan local = Plan(0, "@@a", 1, "@@again");
    ASSERT_EQ(local.Refusal, TRenameRefusal::None);
    ASSERT_EQ(local.Files.size(), 1u);
    EXPECT_EQ(local.Files[0].Edits.size(), 2u);
    // A macro parameter: the macro's body only.
    const TRenamePlan parameter = Plan(1, "char", 1, "letter");
    ASSERT_EQ(parameter.Refusal, TRenameRefusal::None);
    EXPECT_NE(Applied(parameter)[1].find("print_char\tmacro\tletter, times\n\tmov\tdl, letter\n\tdb\t'&letter&', 0\n"),
              std::string::npos);
    // A field: the structure's definition and the uses after a dot.
    const TRenamePlan field = Plan(0, "px", 0, "left");
    ASSERT_EQ(field.Refusal, TRenameRefusal::None);
    EXPECT_NE(Applied(field)[0].find("[bx].left"), std::string::npos);
    EXPECT_NE(Applied(field)[1].find("left\tdw\t?"), std::string::npos);
}

TEST_F(RenameTest, RefusedNames) {
    const struct {
        int file;
        const char* word;
        int nth;
        const char* newName;
        TRenameRefusal refusal;
    } cases[] = {
        {0, "print_num", 0, "ax", TRenameRefusal::Register},
        {0, "print_num", 0, "MOV", TRenameRefusal::Instruction},
        {0, "print_num", 0, "endp", TRenameRefusal::Directive},
        {0, "print_num", 0, "offset", TRenameRefusal::Directive},
        {0, "print_num", 0, "@data", TRenameRefusal::Directive},
        {0, "print_num", 0, "1st", TRenameRefusal::InvalidName},
        {0, "print_num", 0, "two words", TRenameRefusal::InvalidName},
        {0, "print_num", 0, "", TRenameRefusal::InvalidName},
        {0, "print_num", 0, "count", TRenameRefusal::NameTaken},
        {0, "print_num", 0, "COUNT", TRenameRefusal::NameTaken},
        {0, "print_num", 0, "@@num", TRenameRefusal::LocalPrefix},  // would become local
        {0, "@@a", 0, "again", TRenameRefusal::LocalPrefix},        // would stop being local
        {0, "@@a", 0, "@@b", TRenameRefusal::NameTaken},
        {1, "char", 0, "times", TRenameRefusal::NameTaken},
        {0, "shared", 0, "both", TRenameRefusal::SharedField},
        {0, "code", 0, "text", TRenameRefusal::NotRenamable},
        {0, "ax", 0, "bx", TRenameRefusal::NotAName},
        {0, "start", 0, "begin", TRenameRefusal::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plan(c.file, c.word, c.nth, c.newName).Refusal, c.refusal) << c.word << " -> " << c.newName;
    }
    // Letter case alone may change.
    EXPECT_EQ(Plan(0, "print_num", 0, "PRINT_NUM").Refusal, TRenameRefusal::None);
}

TEST_F(RenameTest, NamesWithoutDefinitionAreNotRenamed) {
    TSourceFolder folder;
    folder.Write("lone.asm", "\tcall nowhere\n");
    const TProgram program = folder.Assemble("lone.asm");
    EXPECT_EQ(program.PlanRename(0, 0, 7, "somewhere").Refusal, TRenameRefusal::NotDefined);
}

} // namespace
} // namespace korvel
