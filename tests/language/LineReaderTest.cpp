// The line reader on a table of TASM lines of both modes: what each line defines and uses, the
// block keyword it holds, the directives the index keeps, and where comments and strings are.
#include "LineReader.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

const char* KindName(TSymbolKind kind) {
    switch (kind) {
    case TSymbolKind::Label: return "label";
    case TSymbolKind::LocalLabel: return "local";
    case TSymbolKind::Procedure: return "proc";
    case TSymbolKind::Macro: return "macro";
    case TSymbolKind::MacroParameter: return "param";
    case TSymbolKind::MacroLocal: return "LOCAL";
    case TSymbolKind::Argument: return "arg";
    case TSymbolKind::ProcedureLocal: return "proclocal";
    case TSymbolKind::Variable: return "var";
    case TSymbolKind::Constant: return "const";
    case TSymbolKind::Segment: return "segment";
    case TSymbolKind::SimplifiedSegment: return "simplified";
    case TSymbolKind::Group: return "group";
    case TSymbolKind::Structure: return "struc";
    case TSymbolKind::Union: return "union";
    case TSymbolKind::Record: return "record";
    case TSymbolKind::Field: return "field";
    case TSymbolKind::Type: return "type";
    case TSymbolKind::External: return "extern";
    }
    return "?";
}

const char* BlockKindName(TBlockKind kind) {
    switch (kind) {
    case TBlockKind::Procedure: return "proc";
    case TBlockKind::Macro: return "macro";
    case TBlockKind::Repeat: return "repeat";
    case TBlockKind::Segment: return "segment";
    case TBlockKind::Structure: return "struc";
    case TBlockKind::Conditional: return "if";
    case TBlockKind::Comment: return "comment";
    }
    return "?";
}

// "def proc:foo use:bar member:x call:print", then "| open proc foo" and the directives.
std::string Describe(std::string_view text, const TLineFacts& facts) {
    std::string out;
    for (const TLineItem& item : facts.Items) {
        if (!out.empty()) out += ' ';
        const std::string name(text.substr(static_cast<size_t>(item.Column), static_cast<size_t>(item.Length)));
        switch (item.Role) {
        case TItemRole::Definition: out += std::string(KindName(item.Kind)) + ":" + name; break;
        case TItemRole::Use: out += "use:" + name; break;
        case TItemRole::MemberUse: out += "member:" + name; break;
        case TItemRole::InstanceOrCall: out += "either:" + name; break;
        case TItemRole::Substitution: out += "text:" + name; break;
        }
    }
    static const char* const Edges[] = {"", "open", "middle", "close"};
    if (facts.Block.Edge != TBlockEdge::None) {
        out += std::string(" | ") + Edges[static_cast<int>(facts.Block.Edge)] + " " + BlockKindName(facts.Block.Kind);
        if (!facts.Block.Name.empty()) out += " " + std::string(facts.Block.Name);
    }
    if (facts.Locals == TLocalsSwitch::On) out += std::string(" | locals ") + facts.LocalsPrefix[0] + facts.LocalsPrefix[1];
    if (facts.Locals == TLocalsSwitch::Off) out += " | nolocals";
    if (facts.IncludeColumn >= 0) out += " | include " + std::string(facts.IncludeName) + "@" + std::to_string(facts.IncludeColumn);
    return out;
}

std::string Read(std::string_view text, TReadingState entry = {}) {
    TLineFacts facts;
    ReadLine(text, entry, facts);
    return Describe(text, facts);
}

struct LineCase {
    const char* line;
    const char* expected;
};

TEST(LineReaderTest, MasmModeDefinitions) {
    const LineCase cases[] = {
        {"start:", "label:start"},
        {"@@next:\tmov ax, bx", "label:@@next"},
        {"entry:: ret", "label:entry"},
        {"buffer label byte", "label:buffer"},
        {"print_num proc near", "proc:print_num | open proc print_num"},
        {"Print_Num ENDP", "use:Print_Num | close proc Print_Num"},
        {"draw proc near uses ax bx, x:word, y:point", "proc:draw arg:x arg:y use:point | open proc draw"},
        {"print macro msg, count:REQ, fill:=<' '>", "macro:print param:msg param:count param:fill | open macro print"},
        {"swap MACRO a b", "macro:swap param:a param:b | open macro swap"},
        {"msg db 'Hello$', 13, 10", "var:msg"},
        {"table dw offset one, offset two", "var:table use:one use:two"},
        {"big dd ?", "var:big"},
        {"far_ptr df 0", "var:far_ptr"},
        {"pointer dp 0", "var:pointer"},
        {"quad dq 0", "var:quad"},
        {"ten dt 0", "var:ten"},
        {"count word 0", "var:count"},
        {"buf db BUF_SIZE dup (?)", "var:buf use:BUF_SIZE"},
        {"origin point <1, 2>", "either:origin use:point"},
        {"MAX_LEN equ 80", "const:MAX_LEN"},
        {"msg_len = $ - msg", "const:msg_len use:msg"},
        {"greeting textequ <Hello>", "const:greeting use:Hello"},
        {"joined catstr <a>, <b>", "const:joined use:a use:b"},
        {"code segment para public 'CODE'", "segment:code | open segment code"},
        {"stack segment para stack 'STACK'", "segment:stack | open segment stack"},
        {"stack ends", "use:stack | close segment stack"},
        {"dgroup group data, stack_seg", "group:dgroup use:data use:stack_seg"},
        {"point struc", "struc:point | open struc point"},
        {"either union", "union:either | open struc either"},
        {"point ends", "use:point | close segment point"},
        {"flags record carry:1, zero:1 = 0, rest:6", "record:flags field:carry field:zero field:rest"},
        {"word_ptr typedef near ptr word", "type:word_ptr"},
        {"\textrn print_str:proc, count:word, c far_fn:far", "extern:print_str extern:count extern:far_fn"},
        {"\tglobal shared:byte", "extern:shared"},
        {"\tcomm near scratch:word:10", "extern:scratch"},
        {"\tpublic print_str, c count", "use:print_str use:count"},
        {"\tlocal skip, again", "LOCAL:skip LOCAL:again"},
        {"\targ x:word, y:byte = size", "arg:x arg:y"},
        {"\t.code", "simplified:.code"},
        {"\t.data?", "simplified:.data?"},
        {"\tCODESEG", "simplified:CODESEG"},
        {"\t.stack 100h", "simplified:.stack"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Read(c.line), c.expected) << c.line;
}

TEST(LineReaderTest, IdealModeDefinitions) {
    const TReadingState ideal{0, true};
    const LineCase cases[] = {
        {"PROC print_num NEAR", "proc:print_num | open proc print_num"},
        {"ENDP print_num", "use:print_num | close proc print_num"},
        {"ENDP", " | close proc"},
        {"MACRO print msg", "macro:print param:msg | open macro print"},
        {"STRUC point", "struc:point | open struc point"},
        {"UNION", " | open struc"},
        {"ENDS point", "use:point | close segment point"},
        {"SEGMENT code PARA PUBLIC", "segment:code | open segment code"},
        {"GROUP dgroup data, bss", "group:dgroup use:data use:bss"},
        {"LABEL buffer BYTE", "label:buffer"},
        {"RECORD flags carry:1, zero:1", "record:flags field:carry field:zero"},
        {"TYPEDEF handle WORD", "type:handle"},
        {"x db 1", "var:x"},
        {"mov ax, [(point bx).x]", "use:point member:x"},
        {"mov ax, [bx + point.y]", "use:point member:y"},
        {"DATASEG", "simplified:DATASEG"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Read(c.line, ideal), c.expected) << c.line;
}

TEST(LineReaderTest, UsesInOperandsSkipReservedWords) {
    const LineCase cases[] = {
        {"\tmov ax, word ptr buffer[bx+si+2]", "use:buffer"},
        {"\tmov dx, offset msg", "use:msg"},
        {"\tjmp short @@done", "use:@@done"},
        {"\tcall far ptr print", "use:print"},
        {"\tmov ax, @data", ""},
        {"\tmov al, es:[di]", ""},
        {"\tlea si, [bx].next", "member:next"},
        {"\tmov ax, table.count", "use:table member:count"},
        {"\tfld st(1)", ""},
        {"\trep movsb", ""},
        {"\tmov cx, (len - 1) shl 2 and mask flags", "use:len use:flags"},
        {"\tmov c, 1", "use:c"},  // a language word names a variable here
        {"\tprint_str msg_1", "either:print_str use:msg_1"},
        {"\tprint_char al", "use:print_char"},
        {"\tnew_line", "use:new_line"},
        {"\tprint_times '-', 40", "use:print_times"},
        {"\tassume cs:code, ds:data, es:nothing", "use:code use:data"},
        {"\tend start", "use:start"},
        {"\tif DEBUG eq 1", "use:DEBUG | open if"},
        {"\telseifdef TRACE", "use:TRACE | middle if"},
        {"\tendif", " | close if"},
        {"\trept COUNT", "use:COUNT | open repeat"},
        {"\tirp reg, <ax, bx>", "param:reg | open repeat"},
        {"\tendm", " | close macro"},
        {"\t.model small, c", ""},
        {"\t%out Assembling", ""},
        {"\torg 100h", ""},
        {"\tdb 'it''s', \"a;b\", 0 ; comment with name", ""},
        // Pieces glued with '&' in a macro body use the parameters; they define nothing.
        {"&lbl&_end:", "use:lbl use:_end"},
        {"\tmov ax, x&suffix", "use:x use:suffix"},
        // Parameters put into strings by a macro's expansion.
        {"\tdb '&msg&$', \"at &row:&col\", 0", "text:msg text:row text:col"},
        {"\tdb 'a & b', '&'", ""},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Read(c.line), c.expected) << c.line;
}

TEST(LineReaderTest, DirectivesTheIndexKeeps) {
    const LineCase cases[] = {
        {"\tinclude io.inc", " | include io.inc@9"},
        {"\tINCLUDE \"lib\\io.inc\" ; ours", " | include lib\\io.inc@10"},
        {"\tinclude <C:\\SRC\\IO.INC>", " | include C:\\SRC\\IO.INC@10"},
        {"\tinclude", ""},
        {"\tlocals", " | locals @@"},
        {"\tlocals __", " | locals __"},
        {"\tnolocals", " | nolocals"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Read(c.line), c.expected) << c.line;
}

TEST(LineReaderTest, ModeAndCommentBlocksAreHandedOn) {
    struct StateCase {
        const char* line;
        TReadingState entry;
        TReadingState exit;
        const char* expected;
    };
    const StateCase cases[] = {
        {"\tideal", {}, {0, true}, ""},
        {"\tmasm", {0, true}, {0, false}, ""},
        {"comment * old code", {}, {'*', false}, " | open comment"},
        {"comment * all on one line *", {}, {}, ""},
        {"\tmov ax, bx", {'*', false}, {'*', false}, ""},
        {"end of it * mov ax, bx", {'*', true}, {0, true}, " | close comment"},
        {"COMMENT", {}, {}, ""},
    };
    for (const StateCase& c : cases) {
        TLineFacts facts;
        ReadLine(c.line, c.entry, facts);
        EXPECT_EQ(Describe(c.line, facts), c.expected) << c.line;
        EXPECT_TRUE(facts.Exit == c.exit) << c.line;
    }
}

TEST(LineReaderTest, HalfTypedAndBrokenLinesGiveWhatTheyCan) {
    const LineCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"print_num pr", "either:print_num use:pr"},
        {"print_num proc", "proc:print_num | open proc print_num"},
        {"msg db 'unclosed string, name", "var:msg"},
        {"\tmov ax, [bx", ""},
        {")))", ""},
        {"proc", " | open proc"},
        {"endp", " | close proc"},
        {":", ""},
        {"mov:", ""},
        {"\x80\xff name1:", "use:name1"},
        {"x db 1 \x01\x02 y", "var:x use:y"},
        {"$ = 5", ""},
        {"? db 1", ""},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Read(c.line), c.expected) << c.line;
}

TEST(LineReaderTest, LexicalPlaces) {
    struct PlaceCase {
        const char* line;
        int column;
        TReadingState entry;
        TLexicalPlace place;
    };
    constexpr TLexicalPlace Code = TLexicalPlace::Code;
    constexpr TLexicalPlace Comment = TLexicalPlace::Comment;
    constexpr TLexicalPlace String = TLexicalPlace::String;
    const PlaceCase cases[] = {
        {"\tmov ax, bx ; note", 5, {}, Code},
        {"\tmov ax, bx ; note", 12, {}, Code},   // before the ';'
        {"\tmov ax, bx ; note", 13, {}, Comment},
        {"\tmov ax, bx ; note", 99, {}, Comment},
        {"msg db 'a;b', 0", 9, {}, String},
        {"msg db 'a;b', 0", 12, {}, Code},       // right after the closing quote
        {"msg db 'it''s'", 11, {}, String},
        {"msg db 'open", 12, {}, String},        // an unclosed string runs to the end
        {"msg db \"x\" ; 'y'", 15, {}, Comment},
        {"\tmov ax, bx", 3, {'*', false}, Comment},
        {"comment * begins here", 5, {}, Code},
        {"comment * begins here", 12, {}, Comment},
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(LexicalPlaceAt(c.line, c.entry, c.column), c.place) << c.line << " @" << c.column;
    }
}

} // namespace
} // namespace korvel
