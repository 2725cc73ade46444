// Hovering a register or a variable's name in the text while a program is debugged shows what it
// holds at the stop: a provider of the page's assists that reads the values the debugger last
// published, shared with it so that either may go first.
#pragma once

#include "EditorAssists.h"
#include "Registers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvel {

struct TDebugValues {
    bool Active = false;  // a program is paused under the debugger
    TRegisters Registers;
    std::vector<std::pair<std::string, std::string>> Variables;  // name in upper case, its value shown
};

class TDebugValueHover final : public IHoverProvider {
public:
    explicit TDebugValueHover(std::shared_ptr<const TDebugValues> values) : values_(std::move(values)) {}
    std::optional<THoverSection> HoverAt(const THoverRequest& request) override;

private:
    std::shared_ptr<const TDebugValues> values_;
};

} // namespace korvel
