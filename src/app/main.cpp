// The program's entry point. It takes no arguments and works in the current working directory.
#include "KorvelApplication.h"
#include "MainForm.h"
#include "QtPlatformDialogs.h"
#include "RecoveryKeeper.h"
#include "Startup.h"

int main(int argc, char** argv) {
    korvel::TKorvelApplication application(argc, argv);
    korvel::TQtPlatformDialogs dialogs;
    application.SetDialogs(&dialogs);
    korvel::TApplicationWindows windows = korvel::StartUp(dialogs, {});
    windows.mainForm->show();
    korvel::TRecoveryKeeper recovery(*windows.mainForm);
    recovery.OfferLeftovers();
    const int result = application.exec();
    application.SetDialogs(nullptr);
    return result;
}
