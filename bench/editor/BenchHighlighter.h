// The highlighter the editor benchmark and demo colour their text with, made in one place so that
// it can be switched to the rules highlighter reading data/Syntax.hgl.
#pragma once

#include "CustomHighlighter.h"

#include <memory>

namespace korvel::bench {

std::unique_ptr<TCustomHighlighter> MakeBenchHighlighter();

} // namespace korvel::bench
