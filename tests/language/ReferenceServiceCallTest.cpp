// Which function the code before an INT selects, on a table of snippets as students write them.
#include "ReferenceServiceCall.h"

#include "LineSplitting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

std::optional<TServiceCall> CallAtEnd(const std::string& text, const TConstantValue& constant = {}) {
    const std::vector<std::string_view> lines = SplitLines(text);
    return ServiceCallAt(lines, constant);
}

TEST(ReferenceServiceCallTest, ReadsTheFunctionFromTheLinesBefore) {
    struct Case {
        const char* code; // the INT is on the last line
        std::optional<uint8_t> interrupt;
        std::optional<uint8_t> ah;
        std::optional<uint8_t> al;
    };
    const std::optional<uint8_t> none;
    const Case cases[] = {
        {"\tmov ah, 09h\n\tint 21h", 0x21, 0x09, none},
        {"\tmov dx, offset msg\n\tmov ah, 9\n\tint 21h ; print", 0x21, 0x09, none},
        {"\tmov ah, 9\n\tmov dx, offset msg\n\tint 21h", 0x21, 0x09, none},
        {"\tmov ax, 4C00h\n\tint 21h", 0x21, 0x4C, 0x00},
        {"\tMOV AX,4C01H\r\n\tINT 21H", 0x21, 0x4C, 0x01},
        {"\tmov eax, 3D02h\n\tint 21h", 0x21, 0x3D, 0x02},
        {"\tmov ah, 4Ch\n\tmov al, 1\n\tint 21h", 0x21, 0x4C, 0x01},
        {"\tmov al, 1\n\tmov ah, 4Ch\n\tint 21h", 0x21, 0x4C, 0x01},
        {"\tmov ax, 4C00h\n\tmov al, 3\n\tint 21h", 0x21, 0x4C, 0x03},
        {"\tmov ah, 4Ch\n\tmov ax, 0\n\tint 21h", 0x21, 0x00, 0x00},
        {"\txor ah, ah\n\tint 16h", 0x16, 0x00, none},
        {"\tsub ax, ax\n\tint 1Ah", 0x1A, 0x00, 0x00},
        {"\tmov ah, 00000010b\n\tint 21h", 0x21, 0x02, none},
        {"\tmov ah, 'A'\n\tint 21h", 0x21, 0x41, none},
        {"\tmov ah, 0Eh\n\tmov al, '$'\n\tint 10h", 0x10, 0x0E, '$'},
        {"\tmov ah, 02h\n\n; the character\n\tmov dl, 'x' ; a letter\n\tint 21h", 0x21, 0x02, none},
        {"\tmov ah, 2\n\tcmp dl, 10\n\tjne print\n\tinc dl\n\tint 21h", 0x21, 0x02, none},
        {"\tmov ah, 2\n\tpush ax\n\tcld\n\trep movsb\n\tint 21h", 0x21, 0x02, none},
        // The label starts the block: what it does is counted, nothing before it.
        {"\tmov ah, 9\nagain: mov dx, bx\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\nagain:\n\tint 21h", 0x21, none, none},
        {"again: mov ah, 9\n\tint 21h", 0x21, 0x09, none},
        {"\tmov ah, 9\nagain: int 21h", 0x21, none, none},
        // Whatever may change AH between them hides the function.
        {"\tmov ah, 9\n\tcall prepare\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\tint 21h\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 1\n\tjmp read\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\tprint_macro msg\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\tmov ah, [bx]\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\tlahf\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\tcbw\n\tint 21h", 0x21, none, none},
        {"\tmov ax, 4C00h\n\tlodsb\n\tint 21h", 0x21, 0x4C, none},
        {"\tmov ax, 4C00h\n\tmul bl\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\txchg ax, bx\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\n\tinc ah\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 300\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 99999999999999999999\n\tint 21h", 0x21, none, none},
        {"\tmov ax, 0FFFFFFFFFFFFFFFFFFh\n\tint 21h", 0x21, none, none},
        {"\tmov ah, dos_print\n\tint 21h", 0x21, none, none},
        {"main proc\n\tint 21h", 0x21, none, none},
        {"\tmov ah, 9\nmain proc\n\tint 21h", 0x21, none, none},
        {"\tint 21h", 0x21, none, none},
        // Not an INT with a number.
        {"\tmov ah, 9\n\tint3", none, none, none},
        {"\tmov ah, 9\n\tinto", none, none, none},
        {"\tmov ah, 9\n\tint", none, none, none},
        {"\tmov ah, 9\n\tint 256", none, none, none},
        {"\tmov ah, 9\n; int 21h", none, none, none},
        {"msg db 'int 21h'", none, none, none},
        {"", none, none, none},
    };
    for (const Case& c : cases) {
        const std::optional<TServiceCall> call = CallAtEnd(c.code);
        if (!c.interrupt) {
            EXPECT_EQ(call, std::nullopt) << c.code;
            continue;
        }
        ASSERT_TRUE(call.has_value()) << c.code;
        EXPECT_EQ(call->Interrupt, *c.interrupt) << c.code;
        EXPECT_EQ(call->Ah, c.ah) << c.code;
        EXPECT_EQ(call->Al, c.al) << c.code;
    }
}

TEST(ReferenceServiceCallTest, LooksOnlyAFewLinesUp) {
    std::string code = "\tmov ah, 9\n";
    for (size_t i = 1; i < kServiceLinesLookedBack; ++i) code += "\tnop\n";
    EXPECT_EQ(CallAtEnd(code + "\tint 21h")->Ah, 0x09);
    EXPECT_EQ(CallAtEnd(code + "\tnop\n\tint 21h")->Ah, std::nullopt);
}

TEST(ReferenceServiceCallTest, NamesTheProgramDefinesGiveTheirValues) {
    const TConstantValue constant = [](std::string_view name) -> std::optional<int64_t> {
        if (name == "DOS") return 0x21;
        if (name == "PRINT") return 0x09;
        if (name == "EXIT_OK") return 0x4C00;
        return std::nullopt;
    };
    EXPECT_EQ(CallAtEnd("\tmov ah, PRINT\n\tint DOS", constant), (TServiceCall{0x21, 0x09, std::nullopt}));
    EXPECT_EQ(CallAtEnd("\tmov ax, EXIT_OK\n\tint DOS", constant), (TServiceCall{0x21, 0x4C, 0x00}));
    EXPECT_EQ(CallAtEnd("\tmov ah, OTHER\n\tint 21h", constant), (TServiceCall{0x21, std::nullopt, std::nullopt}));
    EXPECT_EQ(InterruptCalled("\tint DOS"), std::nullopt);
    EXPECT_EQ(InterruptCalled("start:\tint 10h", constant), 0x10);
}

} // namespace
} // namespace korvel
