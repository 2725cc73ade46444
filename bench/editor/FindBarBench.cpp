// The main window's find bar on the file that is one line of 10 MB, as a user meets it:
//   - a text typed into the find field, each key to the return of its handler (so long the window
//     holds every other event), then the longest wait between two events while the search and
//     the count go on, and the time until the count is done; for a text and a regular expression;
//   - with the find bar open and its marks shown, keys typed in the line, each to the repainted
//     screen.
// The window runs in a scratch workspace with the shipped rules, and keeps what it remembers of the
// user in scratch folders.
#include "BenchEditor.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "FileIO.h"
#include "FindBar.h"
#include "MainForm.h"
#include "QtPlatformDialogs.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korvel::bench {

namespace {

// The time the widget's handler of a key takes, press and release.
double TimedKeyTo(QWidget& widget, Qt::Key key, const QString& text) {
    const Clock::time_point start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
    return MillisecondsSince(start);
}

struct TTypingFigures {
    double LongestKey = 0;
    double LongestWait = 0;  // between two events, while the search and the count went on
    double UntilCounted = 0;
    QString Count;
};

// Types `text` into the emptied find field, then serves events until the count is done.
TTypingFigures TypeIntoFindField(TFindBar& bar, const QString& text) {
    TTypingFigures figures;
    bar.FindEdit->clear();
    QApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.isLetter() ? c.toUpper().unicode() : c.unicode());
        figures.LongestKey = std::max(figures.LongestKey, TimedKeyTo(*bar.FindEdit, key, QString(c)));
    }
    const QString counting = QStringLiteral("Counting");
    while (bar.FindCountLabel->text().startsWith(counting) || bar.FindCountLabel->text().isEmpty()) {
        const Clock::time_point wait = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents);
        figures.LongestWait = std::max(figures.LongestWait, MillisecondsSince(wait));
    }
    figures.UntilCounted = MillisecondsSince(start);
    figures.Count = bar.FindCountLabel->text();
    return figures;
}

void Print(const char* what, const TTypingFigures& figures) {
    std::printf("  find bar, %s typed: longest key %.1f ms, longest wait between events %.1f ms, counted in "
                "%.0f ms (%s)\n",
                what, figures.LongestKey, figures.LongestWait, figures.UntilCounted, qPrintable(figures.Count));
}

} // namespace

void RunFindBarBench(const std::string& line) {
    QTemporaryDir workspace;
    QTemporaryDir remembered;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(remembered.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(remembered.filePath(QStringLiteral("state"))));
    QFile::copy(QStringLiteral(KORVEL_SOURCE_DIR "/data/Syntax.hgl"), workspace.filePath(QStringLiteral("Syntax.hgl")));
    QFile settings(workspace.filePath(QStringLiteral("Settings.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Main]\nLanguage=English\n") < 0) {
        std::fprintf(stderr, "cannot write the scratch workspace\n");
        return;
    }
    settings.close();
    const QString file = workspace.filePath(QStringLiteral("long.asm"));
    WriteFileAtomically(file.toStdString(), line);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workspace.path());
    {
        TQtPlatformDialogs dialogs;
        TStartupOptions options;
        options.SplashDuration = std::chrono::milliseconds(0);
        TApplicationWindows windows = StartUp(dialogs, options);
        TmainForm& main = *windows.mainForm;
        main.resize(1024, 768);
        main.show();
        main.OpenFile(file);
        TCodeEditor& editor = *main.ActivePage()->Editor;
        QApplication::processEvents();
        main.ToolButton15Click();
        TFindBar& bar = *main.FindBar;

        Print("\"mov ax\"", TypeIntoFindField(bar, QStringLiteral("mov ax")));
        bar.RegexCheck->setChecked(true);
        Print("the regular expression \"b[px][+-]\\w+\"", TypeIntoFindField(bar, QStringLiteral("b[px][+-]\\w+")));

        // Keys in the middle of the line, the marks of the regular expression on screen.
        editor.setFocus();
        editor.SetCaretPos({0, static_cast<int>(editor.Lines()[0].size() / 2)});
        editor.viewport()->repaint();
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            const Clock::time_point start = Clock::now();
            PressKey(editor, Qt::Key_X, QStringLiteral("x"));
            editor.viewport()->repaint();
            times.push_back(MillisecondsSince(start));
        }
        std::sort(times.begin(), times.end());
        std::printf("  key typed in the middle of the line with the find bar's marks shown, to the repainted screen: "
                    "median %.1f ms, max %.1f ms\n", times[times.size() / 2], times.back());
    }
    QDir::setCurrent(previous);
}

} // namespace korvel::bench
