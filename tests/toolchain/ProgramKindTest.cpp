// .COM for sources that start their code at 100h, .EXE otherwise, and the comment that decides.
#include "ProgramKind.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ProgramKindTest, TheSourceDecides) {
    struct Case {
        const char* source;
        TProgramKind kind;
        bool forced;
    };
    const Case cases[] = {
        {"\t.model tiny\r\n\t.code\r\n\torg 100h\r\nstart:\r\n", TProgramKind::Com, false},
        {"code segment\n assume cs:code\n ORG 100H\n", TProgramKind::Com, false},
        {"\torg\t0100h ; PSP first\r\n", TProgramKind::Com, false},
        {"org 256\r\n", TProgramKind::Com, false},
        {"start: org 100h\r\n", TProgramKind::Com, false},
        {"\t.model small\r\n\t.stack 100h\r\n\t.code\r\n", TProgramKind::Exe, false},
        {"\torg 200h\r\n", TProgramKind::Exe, false},
        {"; org 100h is for .COM files\r\n", TProgramKind::Exe, false},
        {"msg db 'org 100h', '$'\r\n", TProgramKind::Exe, false},
        {"\torg 100hx\r\n", TProgramKind::Exe, false},
        {"", TProgramKind::Exe, false},
        // The comment decides, wherever it is; the first one counts.
        {"; korvel: exe\r\n\torg 100h\r\n", TProgramKind::Exe, true},
        {"\t.model small\r\n;Korvel:COM\r\n", TProgramKind::Com, true},
        {"\torg 100h ; KORVEL : Exe\r\n", TProgramKind::Exe, true},
        {"; korvel: exe\r\n; korvel: com\r\n", TProgramKind::Exe, true},
        {"; korvel: comet\r\n", TProgramKind::Exe, false},
        {"msg db '; korvel: com'\r\n", TProgramKind::Exe, false},
    };
    for (const Case& c : cases) {
        const TProgramKindChoice choice = ChooseProgramKind(c.source);
        EXPECT_EQ(choice.Kind, c.kind) << c.source;
        EXPECT_EQ(choice.Forced, c.forced) << c.source;
    }
    EXPECT_EQ(ProgramExtension(TProgramKind::Com), "COM");
    EXPECT_EQ(ProgramExtension(TProgramKind::Exe), "EXE");
}

} // namespace
} // namespace korvel
