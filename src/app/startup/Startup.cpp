#include "Startup.h"

#include "MainForm.h"
#include "RunForm.h"
#include "SplashForm.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace korvel {

TApplicationWindows StartUp(IPlatformDialogs& dialogs, const TStartupOptions& options) {
    TApplicationWindows windows;
    windows.mainForm = std::make_unique<TmainForm>(dialogs, TDataFiles(options.DataFolder, options.InstalledDataFolder));
    windows.runForm = new TrunForm(dialogs, *windows.mainForm);
    windows.mainForm->AttachRunForm(*windows.runForm);

    auto splash = std::make_unique<TSplashForm>(*windows.mainForm, *windows.runForm, dialogs, options.SplashDuration);
    splash->show();
    splash->repaint();
    splash->activateWindow();
    splash->setFocus();
    if (options.SplashShown) options.SplashShown(*splash);
    // Blocks until the next event; the timer, clicks and keys are events, so it ends as soon as
    // the timer has stopped.
    while (splash->Waiting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    splash->hide();
    splash.reset();
    return windows;
}

} // namespace korvel
