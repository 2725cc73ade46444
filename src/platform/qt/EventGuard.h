// The boundary between Qt's event loop and the program's handlers. Handlers raise errors as
// exceptions; here the message goes to the error box and the program goes on, so no exception
// ever crosses the event loop.
#pragma once

#include "PlatformDialogs.h"

#include <functional>
#include <utility>

class QWidget;

namespace korvel {

// Runs `handler`; an exception it raises is shown with `dialogs.ShowError(parent, message)`.
// True when the handler ran to its end.
bool RunGuarded(IPlatformDialogs& dialogs, QWidget* parent, const std::function<void()>& handler) noexcept;

// A slot that runs `handler` guarded, for connecting signals to handlers.
template <typename Handler>
auto Guarded(IPlatformDialogs& dialogs, QWidget* parent, Handler handler) {
    return [&dialogs, parent, handler = std::move(handler)] { RunGuarded(dialogs, parent, handler); };
}

// Shows the message of the exception being handled (call inside a catch block).
void ShowCurrentException(IPlatformDialogs& dialogs, QWidget* parent) noexcept;

} // namespace korvel
