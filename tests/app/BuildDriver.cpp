// The program as main() runs it, with scripted dialogs, for the end-to-end test of what a killed
// Korvel leaves behind:
//   korvel_build_driver DOCUMENT
//       (in the workspace) opens DOCUMENT, builds it, prints "building" once the emulator runs
//       the tools, and runs until it is killed.
#include "BuildCommands.h"
#include "KorvelApplication.h"
#include "MainForm.h"
#include "ScriptedDialogs.h"
#include "Startup.h"

#include <QAction>
#include <QTest>

#include <cstdio>

using namespace korvel;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
        return 64;
    }
    TKorvelApplication application(argc, argv);
    TScriptedDialogs dialogs;
    application.SetDialogs(&dialogs);
    TStartupOptions options;
    options.SplashDuration = std::chrono::milliseconds(0);
    TApplicationWindows windows = StartUp(dialogs, options);
    TmainForm& form = *windows.mainForm;
    dialogs.OpenAnswers.push_back(QString::fromLocal8Bit(argv[1]));
    form.Open1->trigger();
    form.Build2->trigger();
    const TBuildController& controller = form.BuildCommands->Controller();
    const bool running = QTest::qWaitFor(
        [&] { return controller.Step() == TBuildController::TStep::Assembling || !controller.Busy(); }, 60000);
    if (!running || !controller.Busy()) {
        for (const QString& error : dialogs.Errors) std::fprintf(stderr, "error %s\n", error.toUtf8().constData());
        return 2;
    }
    std::printf("building\n");
    std::fflush(stdout);
    const int result = application.exec();
    application.SetDialogs(nullptr);
    return result;
}
