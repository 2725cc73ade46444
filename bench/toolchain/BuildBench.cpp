// What a build costs beyond the emulator: the time from Ctrl+B to the filled message list for a
// small program with an error (the stand-in tools in DOSBox), next to the emulator's own start
// and exit with nothing to do, each the median of several runs; how long Ctrl+B itself holds the
// window, and the longest its event loop went without turning while builds ran; then a build whose
// assembler prints 60,000 lines, and the longest the window was held while they were read and
// listed. Prints its figures and the target.
//   korvel_toolchain_bench [runs]
#include "BuildCommands.h"
#include "CodeEditor.h"
#include "DosScript.h"
#include "EditorPage.h"
#include "Emulator.h"
#include "MainForm.h"
#include "MessagePanel.h"
#include "PrivateFolder.h"
#include "ProcessRunner.h"
#include "ScriptedDialogs.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace korvel;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}

// DOSBox started as a build starts it, with a script that only leaves.
double EmulatorStartMilliseconds(const std::string& emulator) {
    TPrivateFolder folder;
    folder.Write(dos::ConfigurationName, EmulatorConfiguration(true, {"@EXIT"}));
    const TEmulatorSession session = SessionInFolder(folder.Path(), true);
    TProcessCommand command;
    command.Program = QString::fromStdString(emulator);
    for (const std::string& argument : EmulatorArguments(TEmulatorKind::DosBox, session))
        command.Arguments << QString::fromStdString(argument);
    command.WorkingFolder = QString::fromStdString(folder.Path());
    command.Environment = EmulatorEnvironment(session);
    TProcessRunner runner;
    bool finished = false;
    QObject::connect(&runner, &TProcessRunner::Finished, [&] { finished = true; });
    QElapsedTimer clock;
    clock.start();
    runner.Start(command);
    if (!WaitFor([&] { return finished; }, 60000)) std::fprintf(stderr, "the emulator did not end\n");
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's complaints about window hints would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const char* path = std::getenv("PATH");
    const std::optional<std::string> emulator = FindEmulator("", path ? path : "", ".");
    if (!emulator) {
        std::fprintf(stderr, "no DOSBox on PATH\n");
        return 1;
    }

    // A workspace with the stand-in tools and a document with an error and an INCLUDE.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Рабочая папка/Мои программы"));
    const QString work = root.path() + QStringLiteral("/Рабочая папка");
    for (const char* tool : {"TASM.EXE", "TLINK.EXE"})
        QFile::copy(QStringLiteral(KORVEL_STANDIN_TOOLS "/") + tool, work + "/" + tool);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(work + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    write("Settings.ini", "[Main]\nLanguage=English\n");
    write(QStringLiteral("Мои программы/io.inc"), "print macro text ;@warning Open segment: _DATA\r\n endm\r\n");
    write(QStringLiteral("Мои программы/Программа с ошибкой.asm"),
          "\t.model small\r\n\t.stack 100h\r\n\tinclude io.inc\r\n\t.code\r\nstart:\tmov ax, @data\r\n"
          "\tmov ds, ax\r\n\tmov ax, count ;@error Undefined symbol: COUNT\r\n\tmov ax, 4C00h\r\n\tint 21h\r\n\tend start\r\n");
    QDir::setCurrent(work);

    TScriptedDialogs dialogs;
    TStartupOptions options;
    options.SplashDuration = std::chrono::milliseconds(0);
    TApplicationWindows windows = StartUp(dialogs, options);
    TmainForm& form = *windows.mainForm;
    form.show();
    dialogs.OpenAnswers.push_back(work + QStringLiteral("/Мои программы/Программа с ошибкой.asm"));
    form.Open1->trigger();
    TEditorPage* page = form.ActivePage();
    TBuildCommands& build = *form.BuildCommands;

    // The longest wait between two turns of the event loop while builds run.
    QElapsedTimer tick;
    qint64 longestGap = 0;
    bool building = false;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (building) longestGap = std::max(longestGap, tick.elapsed());
        tick.restart();
    });
    tick.start();
    heartbeat.start();

    std::vector<double> builds;
    std::vector<double> startCalls; // how long Ctrl+B holds the event loop
    std::vector<double> starts;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        building = true;
        tick.restart();
        QTest::keyClick(page->Editor, Qt::Key_B, Qt::ControlModifier);
        if (!build.Controller().Busy()) form.Build2->trigger(); // the window may not be active offscreen
        startCalls.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        const bool filled = WaitFor([&] { return !build.Controller().Busy() && build.Panel->RowCount() > 0; }, 60000);
        const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        building = false;
        if (!filled) {
            std::fprintf(stderr, "the build did not finish\n");
            return 1;
        }
        const double start = EmulatorStartMilliseconds(*emulator);
        if (run == 0) { // the first run warms the caches
            longestGap = 0;
            continue;
        }
        builds.push_back(elapsed);
        starts.push_back(start);
    }
    const qint64 smallBuildGap = longestGap;

    // Tools that print 60,000 lines: the list must fill without holding the window.
    constexpr int FloodLines = 60000;
    write(QStringLiteral("Мои программы/Шестьдесят тысяч строк.asm"),
          "\t.model small\r\n\tmov ax, 1 ;@flood 60000 Open procedure: MAIN\r\n\tend\r\n");
    dialogs.OpenAnswers.push_back(work + QStringLiteral("/Мои программы/Шестьдесят тысяч строк.asm"));
    form.Open1->trigger();
    QElapsedTimer floodClock;
    floodClock.start();
    building = true;
    longestGap = 0;
    tick.restart();
    form.Build2->trigger();
    const bool flooded =
        WaitFor([&] { return !build.Controller().Busy() && build.Panel->RowCount() >= FloodLines; }, 180000);
    const double flood_ms = static_cast<double>(floodClock.nsecsElapsed()) / 1e6;
    building = false;
    if (!flooded) {
        std::fprintf(stderr, "the build of 60,000 messages did not finish (%d rows)\n", build.Panel->RowCount());
        return 1;
    }

    const qint64 floodGap = longestGap;
    // Then the page of the tools' output, filled when it is first shown.
    QElapsedTimer outputClock;
    outputClock.start();
    building = true;
    longestGap = 0;
    tick.restart();
    build.Panel->RawOutputButton->click();
    const bool output = WaitFor([&] { return build.Panel->RawOutputComplete(); }, 60000);
    const double output_ms = static_cast<double>(outputClock.nsecsElapsed()) / 1e6;
    building = false;
    if (!output) {
        std::fprintf(stderr, "the output page was not filled\n");
        return 1;
    }

    const double build_ms = Median(builds);
    const double start_ms = Median(starts);
    std::printf("Build of a small program, Ctrl+B to the filled message list: %.0f ms (median of %d)\n", build_ms, runs);
    std::printf("The emulator's own start and exit, nothing to do:            %.0f ms (median of %d)\n", start_ms, runs);
    std::printf("Beyond the emulator's start:                                  %.0f ms (target: at most 500 ms)\n",
                build_ms - start_ms);
    std::printf("Ctrl+B itself (save, folder, script, process start):         %.1f ms (median)\n", Median(startCalls));
    std::printf("Longest the event loop went without turning while building:  %lld ms (its heartbeat: 5 ms)\n",
                static_cast<long long>(smallBuildGap));
    std::printf("A tool printing %d lines, Ctrl+B to the filled list:        %.0f ms (%d rows)\n", FloodLines, flood_ms,
                build.Panel->RowCount());
    std::printf("Longest the window was held meanwhile:                       %lld ms (target: well under 100 ms)\n",
                static_cast<long long>(floodGap));
    std::printf("Its output shown, until the page holds every line:           %.0f ms\n", output_ms);
    std::printf("Longest the window was held meanwhile:                       %lld ms (target: well under 100 ms)\n",
                static_cast<long long>(longestGap));
    return 0;
}
