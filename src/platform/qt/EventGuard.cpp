#include "EventGuard.h"

#include "QtText.h"

#include <exception>

namespace korvel {

void ShowCurrentException(IPlatformDialogs& dialogs, QWidget* parent) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            dialogs.ShowError(parent, TextFromBytes(error.what()));
        } catch (...) {
            dialogs.ShowError(parent, QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // The error box itself failed (out of memory): nothing more can be shown.
    }
}

bool RunGuarded(IPlatformDialogs& dialogs, QWidget* parent, const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        ShowCurrentException(dialogs, parent);
        return false;
    }
}

} // namespace korvel
