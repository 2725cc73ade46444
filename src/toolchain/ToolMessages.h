// What the assembler and the linker print, read line by line into messages. The tools are DOS
// programs that report in fixed formats:
//   **Error** name.asm(12) Undefined symbol: FOO
//   *Warning* name.asm(5) Argument needs type override
//   **Fatal** name.asm(3) Can't locate file: IO.INC      or   **Fatal** Command line: ...
//   **Error** name.asm(40) PRINT(3) Undefined symbol: X  (inside the expansion of macro PRINT)
//   Error: Undefined symbol FOO in module NAME.ASM       (the linker)
//   Warning: No stack
//   Fatal: Unable to open file 'X.OBJ'
// Banners, the assembler's closing counts and blank lines are known and left out; any other line
// becomes a message of kind Other that holds the line as it stands, so nothing is dropped.
// Text stays in the bytes the tool wrote (its DOS code page); only display decodes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

enum class TMessageKind { Error, Warning, Fatal, Other };

enum class TBuildTool { Assembler, Linker };

struct TToolMessage {
    TBuildTool Tool = TBuildTool::Assembler;
    TMessageKind Kind = TMessageKind::Other;
    std::string File;  // the file named, as the tool wrote it (a DOS name); empty when none
    int Line = 0;      // from 1; 0 when the message names no line
    std::string Macro; // the macro expansions the line is in, as written ("PRINT(3)")
    std::string Text;  // the message itself, without kind and place
    std::string Raw;   // the whole line as printed

    bool operator==(const TToolMessage&) const = default;
};

// Every message of one tool's output, in order. Lines end at CR LF, LF or CR.
std::vector<TToolMessage> ParseToolOutput(TBuildTool tool, std::string_view output);

// The message one line gives; `listed` is false for the lines that are left out.
TToolMessage ParseToolLine(TBuildTool tool, std::string_view line, bool& listed);

struct TMessageCounts {
    int Errors = 0; // errors and fatal errors
    int Warnings = 0;
};
TMessageCounts CountMessages(const std::vector<TToolMessage>& messages);

} // namespace korvel
