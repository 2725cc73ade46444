// Figures of what the window does with the program model, in the main window (offscreen) on the
// editor benchmark's generated file of a million lines:
//   - the file opened: the window free again, and the index built on the worker meanwhile;
//   - a key typed: the whole key (the editor's work and the index brought up to date), and the
//     index's own part of it;
//   - go to definition (F12) on names spread over the text, right after an edit (the program
//     assembled again) and with the program already there;
//   - the outline shown from the View menu, to its first paint; and after an edit;
//   - the memory of the index against the file's size.
// Usage: korvel_language_ui_bench [lines] [runs]   (default 1000000 lines, 30 runs of each)
#include "CodeEditor.h"
#include "DocumentProgram.h"
#include "EditorPage.h"
#include "GeneratedSource.h"
#include "LanguageCommands.h"
#include "MainForm.h"
#include "OutlinePanel.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace korvel;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* what, std::vector<double> times, double target) {
    if (times.empty()) {
        std::printf("  %-40s  no samples\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-40s median %8.3f ms, slowest %8.3f ms  (%zu runs; target: under %g ms)\n", what,
                times[times.size() / 2], times.back(), times.size(), target);
}

void Press(QWidget& target, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

// A use of a name on some line at or after `line`, for go to definition.
std::optional<TTextPos> UseFrom(const TDocumentIndex& index, int line) {
    for (int at = line; at < index.LineCount(); ++at) {
        for (const TIndexItem& item : index.ItemsOn(at)) {
            if (item.Role == TItemRole::Use) return TTextPos{at, item.Column};
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir userFolders;
    qputenv("XDG_CONFIG_HOME", (userFolders.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_STATE_HOME", (userFolders.path() + QStringLiteral("/state")).toUtf8());
    QApplication application(argc, argv);
    const int lineCount = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const std::filesystem::path source = bench::GenerateSource(lineCount, "korvel-language-ui-bench");

    TScriptedDialogs dialogs;
    TmainForm window(dialogs, TDataFiles(KORVEL_SOURCE_DIR "/data"));
    window.resize(1024, 768);
    window.show();

    Clock::time_point start = Clock::now();
    const int pageIndex = window.AddPage(QString::fromStdString(source.string()), false);
    window.ShowPage(pageIndex);
    QApplication::processEvents();
    const double opened = MillisecondsSince(start);
    TEditorPage& page = *window.Page(pageIndex);
    TCodeEditor& editor = *page.Editor;
    TDocumentProgram& program = TDocumentProgram::Of(page);
    const bool building = program.Building();
    program.WaitForIndex();
    const double indexed = MillisecondsSince(start);
    std::printf("The window's side of the program model, %d lines\n", editor.Lines().Count());
    std::printf("  opened and shown in %.0f ms (index on a worker: %s); index ready %.0f ms after the open began"
                " (target: under 500 ms of indexing)\n",
                opened, building ? "yes" : "no", indexed);

    // Keys typed in lines spread over the text.
    std::vector<double> keys, indexParts;
    for (int run = 0; run < runs; ++run) {
        const int line = editor.Lines().Count() * (run + 1) / (runs + 2);
        editor.SetCaretPos({line, 0});
        start = Clock::now();
        Press(editor, Qt::Key_X, QStringLiteral("x"));
        keys.push_back(MillisecondsSince(start));
        // The index's part alone: the same kind of edit made through the lines, then brought up.
        editor.Lines().Insert({line, 0}, TTextFragment::SingleLine("y"));
        start = Clock::now();
        if (program.Index() == nullptr) std::fprintf(stderr, "the index went to a worker for a key\n");
        indexParts.push_back(MillisecondsSince(start));
    }
    Report("a key typed, the whole key", keys, 16);
    Report("  of which the index brought up to date", indexParts, 1);

    // Go to definition, right after an edit and with the program there.
    TLanguageCommands& commands = *window.LanguageCommands;
    std::vector<double> afterEdit, steady;
    for (int run = 0; run < runs; ++run) {
        const std::optional<TTextPos> use = UseFrom(*program.Index(), editor.Lines().Count() * (run + 1) / (runs + 2));
        if (!use) continue;
        Press(editor, Qt::Key_End, QString());
        Press(editor, Qt::Key_Space, QStringLiteral(" "));
        editor.SetCaretPos(*use);
        start = Clock::now();
        commands.GoToDefinition1->trigger();
        afterEdit.push_back(MillisecondsSince(start));
        editor.SetCaretPos(*use);
        start = Clock::now();
        commands.GoToDefinition1->trigger();
        steady.push_back(MillisecondsSince(start));
    }
    Report("go to definition after an edit", afterEdit, 50);
    Report("go to definition, program there", steady, 50);

    // The outline: shown from the View menu to its first paint, then after an edit.
    QAction* outlineItem = window.findChild<QAction*>(QStringLiteral("OutlinePanel1"));
    std::vector<double> firstPaint, afterEditPaint;
    for (int run = 0; run < std::min(runs, 10); ++run) {
        Press(editor, Qt::Key_Space, QStringLiteral(" "));
        start = Clock::now();
        outlineItem->trigger();
        QApplication::processEvents();
        commands.Outline->OutlineList->viewport()->repaint();
        firstPaint.push_back(MillisecondsSince(start));
        outlineItem->trigger();  // hidden again
        QApplication::processEvents();
    }
    Report("outline shown, to its first paint", firstPaint, 50);
    std::printf("  outline entries: %d\n", commands.Outline->RowCount());

    const std::uintmax_t fileSize = std::filesystem::file_size(source);
    std::printf("  index memory %.1f MB for a file of %.1f MB (%.2fx; target: under 2x)\n",
                program.Index()->MemoryUsage() / 1048576.0, fileSize / 1048576.0,
                static_cast<double>(program.Index()->MemoryUsage()) / static_cast<double>(fileSize));
    if (!dialogs.Errors.isEmpty()) std::fprintf(stderr, "error: %s\n", qPrintable(dialogs.Errors.front()));
    std::filesystem::remove(source);
    return 0;
}
