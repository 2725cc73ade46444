// Words, comments and strings of a source line as the editor's help reads them, on a table of
// lines as students write them.
#include "SourceWords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace korvel {
namespace {

TEST(SourceWordsTest, TellsCodeCommentsAndStrings) {
    struct Case {
        std::string_view line;
        std::string_view before; // the place is after this part of the line
        TSourceContext context;
    };
    const Case cases[] = {
        {"\tmov ax, 1 ; set ax", "\tmov", TSourceContext::Code},
        {"\tmov ax, 1 ; set ax", "\tmov ax, 1 ", TSourceContext::Comment}, // the semicolon itself
        {"\tmov ax, 1 ; set ax", "\tmov ax, 1 ; se", TSourceContext::Comment},
        {"; a whole line", "", TSourceContext::Comment},
        {"msg db 'Hello; world$'", "msg db 'Hel", TSourceContext::String},
        {"msg db 'Hello; world$'", "msg db 'Hello;", TSourceContext::String},
        {"msg db 'Hello; world$'", "msg db ", TSourceContext::String},  // the opening quote
        {"msg db 'it''s', 0 ; note", "msg db 'it''s', ", TSourceContext::Code},
        {"msg db \"a';b\", 0", "msg db \"a'", TSourceContext::String},
        {"msg db 'open", "msg db 'open", TSourceContext::String}, // typed on at the end
        {"msg db 'x' ; 'quoted'", "msg db 'x' ; 'quo", TSourceContext::Comment},
        {"", "", TSourceContext::Code},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceContextAt(c.line, c.before.size()), c.context) << c.line << " after \"" << c.before << '"';
    }
}

TEST(SourceWordsTest, FindsTheWordAtAPlace) {
    struct Case {
        std::string_view line;
        size_t byte;
        std::optional<std::string_view> word;
    };
    const std::optional<std::string_view> none;
    const Case cases[] = {
        {"\tmov ax, @data", 1, "mov"},
        {"\tmov ax, @data", 3, "mov"},
        {"\tmov ax, @data", 4, "mov"}, // the caret just after it
        {"\tmov ax, @data", 9, "@data"},
        {"\tmov ax, @data", 14, "@data"}, // the line's end
        {"\tmov ax, @data", 0, none},
        {"\tmov ax, @data", 7, "ax"}, // the comma after it
        {"\tmov ax, @data", 8, none}, // the blank after the comma
        {"\t.model small", 2, ".model"},
        {"\tdb ??date", 6, "??date"},
        {"\t%out Hello", 3, "%out"},
        {"@@next: loop @@next", 14, "@@next"},
        {"x", 2, none}, // past the end
    };
    for (const Case& c : cases) {
        const std::optional<TSourceSpan> span = SourceWordAt(c.line, c.byte);
        const std::optional<std::string_view> word =
            span ? std::optional(c.line.substr(span->Start, span->End - span->Start)) : std::nullopt;
        EXPECT_EQ(word, c.word) << c.line << " at " << c.byte;
    }
}

TEST(SourceWordsTest, FindsTheStatementWordPastALabel) {
    struct Case {
        std::string_view line;
        std::optional<std::string_view> word;
    };
    const std::optional<std::string_view> none;
    const Case cases[] = {
        {"\tmov ax, bx", "mov"},
        {"next: mov ax, bx", "mov"},
        {"next::mov ax, bx", "mov"},
        {"@@again:\tloop @@again", "loop"},
        {"msg db 'Hi$'", "msg"}, // a name: the directive after it is not the statement's word
        {"main proc near", "main"},
        {"done:", none},
        {"; only a comment", none},
        {"   ", none},
        {"ds:[bx]", none},
    };
    for (const Case& c : cases) {
        const std::optional<TSourceSpan> span = StatementWordOf(c.line);
        const std::optional<std::string_view> word =
            span ? std::optional(c.line.substr(span->Start, span->End - span->Start)) : std::nullopt;
        EXPECT_EQ(word, c.word) << c.line;
    }
}

TEST(SourceWordsTest, CutsTheCommentOffOutsideQuotes) {
    EXPECT_EQ(CodeBeforeComment("\tmov ah, ';' ; the semicolon\r"), "\tmov ah, ';' ");
    EXPECT_EQ(CodeBeforeComment("\tint 21h\r"), "\tint 21h");
    EXPECT_EQ(CodeBeforeComment("; all of it"), "");
}

} // namespace
} // namespace korvel
