// Figures of the code editor on a generated TASM-style file of 1,000,000 lines, offscreen:
//   - opening it (load, highlighting every line) and painting the first screen, with peak memory;
//   - a key typed in the middle of the file, from the key to the repainted screen;
//   - a line break typed at the very top;
//   - an unclosed quote typed at line 500,000: the lines rescanned until the states settle, and
//     closing it again restores every state;
//   - a recovery copy of the whole text: taking it on the UI thread, writing it on a worker
//     thread, and keys typed while it is being written;
//   - then a file that is one line of 10 MB (LongLineBench.cpp).
// Usage: korvel_editor_bench [lines]   (default 1000000; 0 for the long line alone)
#include "BenchEditor.h"
#include "BenchHighlighter.h"
#include "FakeHighlighter.h"
#include "GeneratedSource.h"
#include "RecoveryCopyWriting.h"
#include "SerialWorker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace korvel;

namespace {

using namespace bench;

std::vector<TLineState> StatesOf(const TTextLines& lines, int first, int last) {
    std::vector<TLineState> states;
    for (int line = first; line <= last && line < lines.Count(); ++line) states.push_back(lines.State(line));
    return states;
}

struct TQuoteRoundTrip {
    int64_t OpenScanned = 0;
    double OpenMs = 0;
    int64_t CloseScanned = 0;
    double CloseMs = 0;
    bool Restored = false;
};

// A quote typed at `pos`, then another right after it: the lines each one rescans, its time, and
// whether the states from the quote's line to `lastLine` come back as they were.
TQuoteRoundTrip TypeQuoteAndCloseIt(TCountingEditor& editor, TTextPos pos, int lastLine) {
    const TLineStates& states = editor.Model().States();
    const std::vector<TLineState> original = StatesOf(editor.Lines(), pos.Line, lastLine);
    editor.SetCaretPos(pos);
    editor.viewport()->repaint();
    TQuoteRoundTrip trip;
    int64_t before = states.LinesScanned();
    trip.OpenMs = TimedKey(editor, Qt::Key_QuoteDbl, QStringLiteral("\""));
    trip.OpenScanned = states.LinesScanned() - before;
    before = states.LinesScanned();
    trip.CloseMs = TimedKey(editor, Qt::Key_QuoteDbl, QStringLiteral("\""));
    trip.CloseScanned = states.LinesScanned() - before;
    trip.Restored = StatesOf(editor.Lines(), pos.Line, lastLine) == original;
    return trip;
}

struct TRecoveryFigures {
    double SnapshotMs = 0;     // the slowest of the snapshots taken on the UI thread
    double WriteMs = 0;        // one copy written by the worker, from the snapshot to the flushed file
    std::vector<double> KeyMs; // keys typed while copies were being written
};

// Recovery copies of the whole text written one after the other on a worker thread, as the
// program writes them, while keys are typed in the middle of the file.
TRecoveryFigures WriteRecoveryCopiesWhileTyping(TCountingEditor& editor, const std::filesystem::path& copy) {
    TRecoveryFigures figures;
    TSerialWorker worker;
    std::atomic<int> written{0};
    std::atomic<int64_t> writeMicroseconds{0};
    const auto postCopy = [&] {
        const Clock::time_point start = Clock::now();
        TLineStore::TSnapshot text = editor.Lines().Snapshot();
        figures.SnapshotMs = std::max(figures.SnapshotMs, MillisecondsSince(start));
        worker.Post([&, text = std::move(text)] {
            const Clock::time_point writeStart = Clock::now();
            WriteRecoveryCopy(copy.string(), {"big.asm", "/tmp/big.asm", "UTF-8", {}}, text);
            writeMicroseconds += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - writeStart).count();
            ++written;
        });
    };
    constexpr int Copies = 3;
    const int middle = editor.Lines().Count() / 2;
    for (int round = 0; round < Copies; ++round) {
        postCopy();
        while (written <= round) {
            // As the keys measured without copies: the caret is placed and shown first.
            editor.SetCaretPos({middle + static_cast<int>(figures.KeyMs.size() * 37 % 1000), 0});
            PressKey(editor, Qt::Key_End, QString());
            editor.viewport()->repaint();
            QApplication::processEvents();
            figures.KeyMs.push_back(TimedKey(editor, Qt::Key_X, QStringLiteral("x"), false));
        }
    }
    worker.WaitIdle();
    figures.WriteMs = static_cast<double>(writeMicroseconds) / 1000.0 / Copies;
    std::filesystem::remove(copy);
    return figures;
}

// The figures of a file of `lineCount` lines; false when the states did not come back.
bool RunManyLinesBench(int lineCount) {
    const std::filesystem::path file = bench::GenerateSource(lineCount, "korvel-bench");
    const double fileMegabytes = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    const double baseMegabytes = PeakMegabytes();
    std::printf("file: %d lines, %.1f MB; memory before opening: %.1f MB\n", lineCount, fileMegabytes, baseMegabytes);

    // Open and paint the first screen.
    const std::unique_ptr<TCustomHighlighter> highlighter = bench::MakeBenchHighlighter();
    Clock::time_point start = Clock::now();
    TCountingEditor editor;
    ConfigureAsPage(editor, highlighter.get());
    editor.resize(1024, 768);
    editor.Lines().LoadFromFile(file.string());
    ShowAndWaitForPaint(editor);
    const double openMs = MillisecondsSince(start);
    const double peak = PeakMegabytes();
    std::printf("open and paint the first screen: %.0f ms (target <= 1500 ms)\n", openMs);
    std::printf("peak memory: %.1f MB (target <= 3 x %.1f + 80 = %.1f MB)\n", peak, fileMegabytes, 3 * fileMegabytes + 80);
    std::filesystem::remove(file);

    // Keys typed in the middle of the file.
    TLineStates& states = editor.Model().States();
    const int middle = editor.Lines().Count() / 2;
    for (const bool fullScreen : {false, true}) {
        std::vector<double> keyTimes;
        int64_t rescanned = 0;
        int maxRescanned = 0;
        for (int i = 0; i < 200; ++i) {
            const int line = middle + (i * 37) % 1000;
            editor.SetCaretPos({line, 0});
            PressKey(editor, Qt::Key_End, QString());
            editor.viewport()->repaint();
            QApplication::processEvents();
            const int64_t before = states.LinesScanned();
            keyTimes.push_back(TimedKey(editor, Qt::Key_X, QStringLiteral("x"), fullScreen));
            const int scanned = static_cast<int>(states.LinesScanned() - before);
            rescanned += scanned;
            maxRescanned = std::max(maxRescanned, scanned);
        }
        std::sort(keyTimes.begin(), keyTimes.end());
        std::printf("key typed in the middle, to the repainted %s: median %.2f ms, 95%% %.2f ms, max %.2f ms "
                    "(target <= 5 ms); lines rescanned per key: %.2f on average, %d at most\n",
                    fullScreen ? "whole screen" : "changed lines", keyTimes[keyTimes.size() / 2],
                    keyTimes[keyTimes.size() * 95 / 100], keyTimes.back(),
                    static_cast<double>(rescanned) / static_cast<double>(keyTimes.size()), maxRescanned);
    }

    // Recovery copies written in the background while keys are typed.
    TRecoveryFigures recovery = WriteRecoveryCopiesWhileTyping(editor, file.string() + ".korvel-recovery");
    std::sort(recovery.KeyMs.begin(), recovery.KeyMs.end());
    std::printf("recovery copy of the whole text: taken on the UI thread in %.3f ms at most; written by the worker in "
                "%.0f ms (%.1f MB, flushed to disk)\n",
                recovery.SnapshotMs, recovery.WriteMs,
                static_cast<double>(editor.Lines().Text().size()) / (1024.0 * 1024.0));
    std::printf("key typed in the middle while copies are written, to the repainted changed lines: median %.2f ms, "
                "95%% %.2f ms, max %.2f ms over %zu keys (target <= 5 ms)\n",
                recovery.KeyMs[recovery.KeyMs.size() / 2], recovery.KeyMs[recovery.KeyMs.size() * 95 / 100],
                recovery.KeyMs.back(), recovery.KeyMs.size());

    // Everything selected, then the selection shortened from its end: the page asks for the
    // selection's length at each step.
    editor.SelectAll();
    editor.viewport()->repaint();
    std::vector<double> selectTimes;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point selectStart = Clock::now();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
        QApplication::sendEvent(&editor, &up);
        editor.viewport()->repaint();
        selectTimes.push_back(MillisecondsSince(selectStart));
    }
    std::sort(selectTimes.begin(), selectTimes.end());
    std::printf("Shift+Up with the whole text selected, to the repainted screen: median %.2f ms, max %.2f ms\n",
                selectTimes[selectTimes.size() / 2], selectTimes.back());

    // A line break at the top: every line below moves.
    editor.SetCaretPos({0, 0});
    editor.viewport()->repaint();
    const int64_t before = states.LinesScanned();
    const double topMs = TimedKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    std::printf("line break typed at the top, to the repainted screen: %.2f ms; lines rescanned: %lld\n", topMs,
                static_cast<long long>(states.LinesScanned() - before));

    // An unclosed quote at line 500,000, then closed again.
    const int quoteLine = std::min(500000, editor.Lines().Count() - 1);
    const TQuoteRoundTrip quote = TypeQuoteAndCloseIt(editor, {quoteLine, 0}, quoteLine + 200000);
    std::printf("unclosed quote at line %d: %lld lines rescanned until the states settled (%.2f ms); closing it: "
                "%lld lines rescanned (%.2f ms); states restored: %s\n",
                quoteLine, static_cast<long long>(quote.OpenScanned), quote.OpenMs,
                static_cast<long long>(quote.CloseScanned), quote.CloseMs, quote.Restored ? "yes" : "NO");
    // The worst case: a highlighter whose strings run on over lines, so that the quote opens a
    // string for the rest of the file (every later line with quotes has them in pairs).
    test::TFakeHighlighter multiLine;
    editor.SetHighlighter(&multiLine);
    const TQuoteRoundTrip longQuote = TypeQuoteAndCloseIt(editor, {quoteLine, 2}, editor.Lines().Count() - 1);
    std::printf("with strings that run over lines: the quote rescans %lld lines (%.0f ms), closing it %lld lines "
                "(%.0f ms); states restored: %s\n",
                static_cast<long long>(longQuote.OpenScanned), longQuote.OpenMs,
                static_cast<long long>(longQuote.CloseScanned), longQuote.CloseMs, longQuote.Restored ? "yes" : "NO");
    editor.SetHighlighter(nullptr);
    std::printf("peak memory at the end: %.1f MB\n", PeakMegabytes());
    return quote.Restored && longQuote.Restored;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is known
    QApplication app(argc, argv);
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const bool restored = lineCount <= 0 || RunManyLinesBench(lineCount);
    RunLongLineBench(*bench::MakeBenchHighlighter());
    return restored ? 0 : 1;
}
