// Run in Korvel on a program already built: the time from the command to "Hello, world!" shown in
// the console panel (the screen taken over by the window), and to its cells painted, over several
// runs; the first run apart, since it pays for fonts and the panel's first layout; and how long the
// command itself holds the window (the program runs on a thread of its own). Prints its figures
// and the target (under 50 ms).
//   korvel_console_bench [runs]
#include "ConsoleCommands.h"
#include "ConsolePanel.h"
#include "ConsoleScreen.h"
#include "MainForm.h"
#include "ScriptedDialogs.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace korvel;

double Milliseconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

void PrintFigures(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-46s median %6.2f ms, fastest %6.2f ms, slowest %6.2f ms\n", what, values[values.size() / 2],
                values.front(), values.back());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's complaints about window hints would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    // A workspace with the stand-in tools (the Build menu needs an assembler) and hello.asm built.
    QTemporaryDir work;
    for (const char* tool : {"TASM.EXE", "TLINK.EXE"})
        QFile::copy(QStringLiteral(KORVEL_STANDIN_TOOLS "/") + tool, work.filePath(QLatin1String(tool)));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(work.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    };
    write("Settings.ini", "[Main]\nLanguage=English\n");
    write("hello.asm", "\torg 100h\r\n\tend\r\n");
    QFile::copy(QStringLiteral(KORVEL_BENCH_PROGRAMS "/HELLO.COM"), work.filePath("hello.com"));
    {
        QFile program(work.filePath("hello.com"));
        if (!program.open(QIODevice::ReadWrite)) std::abort();
        program.setFileTime(QFileInfo(work.filePath("hello.asm")).lastModified().addSecs(60), QFileDevice::FileModificationTime);
    }
    QDir::setCurrent(work.path());

    TScriptedDialogs dialogs;
    TStartupOptions options;
    options.SplashDuration = std::chrono::milliseconds(0);
    TApplicationWindows windows = StartUp(dialogs, options);
    TmainForm& form = *windows.mainForm;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "the window was not shown\n");
    dialogs.OpenAnswers.push_back(work.filePath("hello.asm"));
    form.Open1->trigger();
    TConsoleCommands& console = *form.ConsoleCommands;
    TConsoleScreen& screen = *console.Panel->Screen;

    std::vector<double> commands; // how long the command itself holds the window
    std::vector<double> shown;
    std::vector<double> painted;
    double firstShown = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        double shownAt = -1;
        double paintedAt = -1;
        const QMetaObject::Connection watch = QObject::connect(&screen, &TConsoleScreen::ScreenShown, [&] {
            if (shownAt >= 0 || !screen.Text().contains(QLatin1String("Hello, world!"))) return;
            shownAt = Milliseconds(clock);
            screen.repaint();
            paintedAt = Milliseconds(clock);
        });
        // An event loop of its own, which serves events as they come (QTest::qWaitFor sleeps between looks).
        QEventLoop loop;
        const QMetaObject::Connection end = QObject::connect(&console, &TConsoleCommands::RunEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        clock.start();
        form.RunInKorvel1->trigger();
        const double command = Milliseconds(clock);
        if (console.Running()) loop.exec();
        QObject::disconnect(watch);
        QObject::disconnect(end);
        if (shownAt < 0) {
            std::fprintf(stderr, "run %d: hello did not reach the console (%s)\n", run, qPrintable(screen.Text()));
            return 1;
        }
        if (run == 0) {
            firstShown = paintedAt;
            continue;
        }
        commands.push_back(command);
        shown.push_back(shownAt);
        painted.push_back(paintedAt);
    }

    std::printf("Run in Korvel on a built \"hello\" (%d runs after a first one):\n", runs);
    PrintFigures("the command itself (the window waits):", commands);
    PrintFigures("to \"Hello, world!\" in the console:", shown);
    PrintFigures("to \"Hello, world!\" painted:", painted);
    std::printf("  %-46s %6.2f ms\n", "the first run, painted:", firstShown);
    std::printf("Target: under 50 ms from Run in Korvel to the text in the panel.\n");
    return 0;
}
