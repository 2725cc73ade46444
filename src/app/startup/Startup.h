// Start-up: the windows made in their order, the splash shown while the probes' results settle,
// and the main window handed over to the message loop.
#pragma once

#include "PlatformDialogs.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace korvel {

class TmainForm;
class TrunForm;
class TSplashForm;

struct TStartupOptions {
    std::string DataFolder = ".";                  // the working directory in the program
    std::string InstalledDataFolder;               // the installed data files; empty: none
    std::chrono::milliseconds SplashDuration{3500};
    // Called once the splash is shown and painted, before the wait for its end (for tests).
    std::function<void(TSplashForm&)> SplashShown;
};

struct TApplicationWindows {
    std::unique_ptr<TmainForm> mainForm; // owns the Run dialog
    TrunForm* runForm = nullptr;
};

// Steps 2 to 7 of start-up: creates mainForm (hidden), then runForm, then the splash, whose
// creation runs the probes; shows and paints the splash; serves events until its timer stops;
// destroys it. The caller shows the main window and runs the message loop.
TApplicationWindows StartUp(IPlatformDialogs& dialogs, const TStartupOptions& options);

} // namespace korvel
