// Figures of the help on the language in the main window (offscreen) on the editor benchmark's
// generated file of a million lines:
//   - the reference's load at first use (and again, for the steady cost);
//   - a tip where the mouse rests, from the platform's event to the tip shown and painted: on an
//     instruction, a directive and an INT (the function the code before it selects);
//   - F1 on a word, to the reference panel painted with its entry;
//   - the completion list, from the key that opens it (the second letter of a word) or narrows
//     it, and from Ctrl+Space, to the list painted; and on a document short enough for its own
//     names to be offered, whose program is assembled again after the key.
// Usage: korvel_help_bench [lines] [runs]   (default 1000000 lines, 30 runs of each)
#include "CodeEditor.h"
#include "CompletionController.h"
#include "CompletionPopup.h"
#include "EditorPage.h"
#include "GeneratedSource.h"
#include "HelpPanel.h"
#include "LanguageHelp.h"
#include "MainForm.h"
#include "DocumentProgram.h"
#include "ScriptedDialogs.h"
#include "SourceWords.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace korvel;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* what, std::vector<double> times, double target) {
    if (times.empty()) {
        std::printf("  %-34s  no samples\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-34s median %7.3f ms, slowest %7.3f ms  (%zu runs; target: under %.0f ms)\n", what,
                times[times.size() / 2], times.back(), times.size(), target);
}

// Places spread over the text where `word` (letter case ignored) is the statement's word or the
// one after it ("msg db"): the line and the word's first byte.
std::vector<TTextPos> PlacesOf(const TTextLines& lines, std::string_view word, int wanted) {
    const auto same = [&](std::string_view text) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return (a | 0x20) == (b | 0x20);
               });
    };
    std::vector<TTextPos> found;
    const int step = std::max(1, lines.Count() / wanted);
    for (int start = 0; start < lines.Count() && static_cast<int>(found.size()) < wanted; start += step) {
        for (int line = start; line < lines.Count() && line < start + step; ++line) {
            const std::string_view text = lines[line];
            const std::optional<TSourceSpan> first = StatementWordOf(text);
            if (!first) continue;
            size_t at = first->End;
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
            const std::optional<TSourceSpan> second = SourceWordAt(text, at);
            const std::optional<TSourceSpan> span =
                same(text.substr(first->Start, first->End - first->Start)) ? first
                : second && same(text.substr(second->Start, second->End - second->Start)) ? second
                                                                                           : std::nullopt;
            if (span) {
                found.push_back({line, static_cast<int>(span->Start)});
                break;
            }
        }
    }
    return found;
}

void Press(QWidget& target, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the window remembers (recent files, recovery copies) goes to a scratch folder.
    QTemporaryDir userFolders;
    qputenv("XDG_CONFIG_HOME", (userFolders.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_STATE_HOME", (userFolders.path() + QStringLiteral("/state")).toUtf8());
    QApplication application(argc, argv);
    const int lineCount = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;

    const std::filesystem::path source = bench::GenerateSource(lineCount, "korvel-help-bench");
    TScriptedDialogs dialogs;
    TmainForm window(dialogs, TDataFiles(KORVEL_SOURCE_DIR "/data"));
    window.resize(1024, 768);
    window.show();
    Clock::time_point start = Clock::now();
    const int index = window.AddPage(QString::fromStdString(source.string()), false);
    window.ShowPage(index);
    QApplication::processEvents();
    std::printf("Help on the language, %d lines (opened and shown in %.0f ms)\n", lineCount, MillisecondsSince(start));
    TEditorPage& page = *window.Page(index);
    TCodeEditor& editor = *page.Editor;
    TLanguageHelp& help = *window.LanguageHelp;

    // The load the first tip, F1 or list waits for; then the same folder read again.
    std::vector<double> loads;
    start = Clock::now();
    help.Library().Reference();
    const double firstLoad = MillisecondsSince(start);
    for (int run = 0; run < runs; ++run) {
        TReferenceLibrary again([] { return std::string(KORVEL_SOURCE_DIR "/data/Reference"); });
        start = Clock::now();
        again.Reference();
        loads.push_back(MillisecondsSince(start));
    }
    std::printf("  reference load at first use      %7.3f ms  (target: under 20 ms)\n", firstLoad);
    Report("reference load, again", loads, 20);

    // A tip: the line brought on screen first, then the platform's event to the painted tip. The
    // kinds take turns, so that every tip is new text to lay out and paint.
    std::vector<double> tips[3];
    const char* const tipWords[3] = {"mov", "db", "int"};
    std::vector<TTextPos> tipPlaces[3];
    for (int kind = 0; kind < 3; ++kind) tipPlaces[kind] = PlacesOf(editor.Lines(), tipWords[kind], runs);
    for (int run = 0; run < runs; ++run) {
        for (int kind = 0; kind < 3; ++kind) {
            if (run >= static_cast<int>(tipPlaces[kind].size())) continue;
            const TTextPos place = tipPlaces[kind][static_cast<size_t>(run)];
            editor.SetTopLine(std::max(1, place.Line + 1 - 5));
            QApplication::processEvents();
            const QPoint point = editor.CharacterRect(place).center();
            QHelpEvent rest(QEvent::ToolTip, point, editor.viewport()->mapToGlobal(point));
            start = Clock::now();
            QApplication::sendEvent(editor.viewport(), &rest);
            QApplication::processEvents();
            tips[kind].push_back(MillisecondsSince(start));
            if (!QToolTip::isVisible()) std::fprintf(stderr, "no tip at line %d\n", place.Line + 1);
        }
    }
    Report("tip on an instruction (mov)", tips[0], 20);
    Report("tip on a directive (db)", tips[1], 20);
    Report("tip on INT (its function)", tips[2], 20);
    QToolTip::hideText();

    // F1 with the caret on an instruction, then on an INT: the panel painted with the entry.
    std::vector<double> helps;
    double firstHelp = -1;
    for (size_t run = 0; run < tipPlaces[0].size() && run < tipPlaces[2].size(); ++run) {
        for (const TTextPos place : {tipPlaces[0][run], tipPlaces[2][run]}) {
            editor.SetCaretPos(place);
            editor.setFocus();
            QApplication::processEvents();
            start = Clock::now();
            help.ReferenceHelp1->trigger();
            help.Panel->repaint();
            (firstHelp < 0 ? firstHelp : helps.emplace_back()) = MillisecondsSince(start);
        }
    }
    // The first F1 also docks the panel and fills its list.
    std::printf("  F1, the panel's first showing       %7.3f ms  (target: under 20 ms)\n", firstHelp);
    Report("F1 to the entry painted", helps, 20);

    // Completion: a new line, then "mo" typed (the list opens), "v" (it narrows); Esc, and
    // Ctrl+Space on an empty line (every word of the reference).
    std::vector<double> opens;
    std::vector<double> narrows;
    std::vector<double> asked;
    TCompletionController& completion = *editor.findChild<TCompletionController*>();
    const auto timedKey = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers, std::vector<double>& to) {
        start = Clock::now();
        Press(editor, key, text, modifiers);
        if (completion.IsOpen()) completion.Popup().repaint();
        to.push_back(MillisecondsSince(start));
        if (!completion.IsOpen()) std::fprintf(stderr, "the list did not open\n");
    };
    for (int run = 0; run < runs; ++run) {
        const int line = static_cast<int>(static_cast<int64_t>(editor.Lines().Count()) * (run + 1) / (runs + 2));
        editor.SetCaretPos({line, static_cast<int>(editor.Lines()[line].size())});
        editor.setFocus();
        Press(editor, Qt::Key_Return, QStringLiteral("\r"));
        Press(editor, Qt::Key_Space, QStringLiteral(" "));
        Press(editor, Qt::Key_M, QStringLiteral("m"));
        QApplication::processEvents();
        timedKey(Qt::Key_O, QStringLiteral("o"), Qt::NoModifier, opens);
        timedKey(Qt::Key_V, QStringLiteral("v"), Qt::NoModifier, narrows);
        Press(editor, Qt::Key_Escape, QString());
        Press(editor, Qt::Key_Return, QStringLiteral("\r"));
        QApplication::processEvents();
        timedKey(Qt::Key_Space, QString(), Qt::ControlModifier, asked);
        Press(editor, Qt::Key_Escape, QString());
    }
    Report("completion list on the 2nd letter", opens, 16);
    Report("completion list narrowed by a key", narrows, 16);
    Report("completion list on Ctrl+Space", asked, 16);

    // What Ctrl+Space costs before the list: the providers' items for an empty word.
    std::vector<double> items;
    for (int run = 0; run < runs; ++run) {
        const TTextPos caret = editor.CaretPos();
        start = Clock::now();
        const size_t count = page.Assists().CompletionsFor({editor.Lines(), caret, caret, {}}).size();
        items.push_back(MillisecondsSince(start));
        if (count == 0) std::fprintf(stderr, "nothing offered\n");
    }
    Report("  of which the items of every word", items, 16);

    // A document short enough to be indexed on the window's thread: the program is assembled
    // again for the key that changed the text, and its names join the list.
    const std::filesystem::path shortSource =
        bench::GenerateSource(TDocumentProgram::kMostLinesAtOnce * 9 / 10, "korvel-help-bench-names");
    const int shortIndex = window.AddPage(QString::fromStdString(shortSource.string()), false);
    window.ShowPage(shortIndex);
    QApplication::processEvents();
    TCodeEditor& shortEditor = *window.Page(shortIndex)->Editor;
    TCompletionController& shortCompletion = *shortEditor.findChild<TCompletionController*>();
    std::vector<double> withNames;
    for (int run = 0; run < runs; ++run) {
        const int line = shortEditor.Lines().Count() * (run + 1) / (runs + 2);
        shortEditor.SetCaretPos({line, static_cast<int>(shortEditor.Lines()[line].size())});
        Press(shortEditor, Qt::Key_Return, QStringLiteral("\r"));
        for (const char* key : {" ", "j", "m", "p", " "}) Press(shortEditor, Qt::Key_unknown, QString::fromLatin1(key));
        Press(shortEditor, Qt::Key_M, QStringLiteral("m"));
        QApplication::processEvents();
        start = Clock::now();
        Press(shortEditor, Qt::Key_A, QStringLiteral("a"));
        if (shortCompletion.IsOpen()) shortCompletion.Popup().repaint();
        withNames.push_back(MillisecondsSince(start));
        const std::vector<TCompletionItem>& offered = shortCompletion.Items();
        if (std::none_of(offered.begin(), offered.end(), [](const TCompletionItem& item) { return item.Text.starts_with("main"); })) {
            std::fprintf(stderr, "the document's names were not offered\n");
        }
        Press(shortEditor, Qt::Key_Escape, QString());
    }
    std::printf("Completion with the document's own names, %d lines\n", shortEditor.Lines().Count());
    Report("completion list on the 2nd letter", withNames, 16);
    if (!dialogs.Errors.isEmpty()) std::fprintf(stderr, "error: %s\n", qPrintable(dialogs.Errors.front()));

    std::filesystem::remove(source);
    std::filesystem::remove(shortSource);
    return 0;
}
