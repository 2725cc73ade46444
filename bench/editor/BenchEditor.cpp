#include "BenchEditor.h"

#include "EditorPage.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace korvel::bench {

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PeakMegabytes() {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PressKey(TCodeEditor& editor, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&editor, &release);
}

double TimedKey(TCountingEditor& editor, Qt::Key key, const QString& text, bool fullScreen) {
    const int paints = editor.Paints;
    const Clock::time_point start = Clock::now();
    PressKey(editor, key, text);
    if (fullScreen) {
        editor.viewport()->repaint();
    } else {
        for (int round = 0; round < 1000 && editor.Paints == paints; ++round) QApplication::processEvents();
    }
    const double elapsed = MillisecondsSince(start);
    if (editor.Paints == paints) {
        std::fprintf(stderr, "the screen was not repainted\n");
        std::exit(1);
    }
    return elapsed;
}

void ConfigureAsPage(TCodeEditor& editor, TCustomHighlighter* highlighter) {
    editor.OnStatusChange = [](TCodeEditor& sender, TStatusChanges) {
        static int64_t answers = 0;
        answers += sender.UndoCount() + sender.RedoCount() + sender.SelLength();
        (void)answers;
    };
    TEditorPage::SetUpEditor(editor, highlighter, nullptr);
}

void ShowAndWaitForPaint(TCountingEditor& editor) {
    editor.show();
    while (editor.Paints == 0) QApplication::processEvents();
}

} // namespace korvel::bench
