#include "BenchHighlighter.h"

#include "RuleHighlighter.h"

namespace korvel::bench {

// The highlighter every editor page has: the rules of the shipped data/Syntax.hgl.
std::unique_ptr<TCustomHighlighter> MakeBenchHighlighter() {
    auto highlighter = std::make_unique<TRuleHighlighter>();
    highlighter->LoadFromFile(KORVEL_SOURCE_DIR "/data/Syntax.hgl");
    return highlighter;
}

} // namespace korvel::bench
