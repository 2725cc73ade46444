// Fuzz target: the rules reader on any bytes, then preparation of whatever it read.
#include "RuleHighlighter.h"
#include "RulesReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TRuleHighlighter highlighter;
    try {
        highlighter.LoadFromBytes(bytes);
    } catch (const RulesFileError& error) {
        if (std::string_view(error.what()).empty()) std::abort();
    }
    // A tree left by a failed load is still prepared and used.
    highlighter.Prepare();
    highlighter.Clear();
    return 0;
}
