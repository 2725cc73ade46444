#include "BenchHighlighter.h"

#include "FakeHighlighter.h"

namespace korvel::bench {

// A stand-in with string and comment ranges until the rules highlighter is on this branch; then
// this becomes: a TRuleHighlighter that has read KORVEL_SOURCE_DIR "/data/Syntax.hgl". Its
// strings end with their line, as strings of assembly source do.
std::unique_ptr<TCustomHighlighter> MakeBenchHighlighter() {
    auto highlighter = std::make_unique<test::TFakeHighlighter>();
    highlighter->String.CloseOnEol = true;
    return highlighter;
}

} // namespace korvel::bench
