// Fuzz target: what a build reads from outside: the tools' output (as the assembler's and as the
// linker's), the exit codes a script recorded, and a source deciding .COM or .EXE.
#include "DosScript.h"
#include "ProgramKind.h"
#include "ToolMessages.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const TBuildTool tool : {TBuildTool::Assembler, TBuildTool::Linker}) {
        const std::vector<TToolMessage> messages = ParseToolOutput(tool, bytes);
        for (const TToolMessage& message : messages) {
            // Every message stands for a line of the output, and a line number is never negative.
            if (message.Line < 0 || message.Raw.size() > bytes.size()) std::abort();
            if (message.Kind != TMessageKind::Other && message.Raw.find(message.Text) == std::string::npos) std::abort();
        }
        const TMessageCounts counts = CountMessages(messages);
        if (counts.Errors + counts.Warnings > static_cast<int>(messages.size())) std::abort();
    }
    if (const std::optional<int> code = RecordedExitCode(bytes); code && (*code < 0 || *code > 255)) std::abort();
    ChooseProgramKind(bytes);
    return 0;
}
