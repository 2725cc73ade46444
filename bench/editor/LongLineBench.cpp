// The editor on a file that is one line: 10 MB of short instructions without a line break, as
// files arrive by accident (generated data, a dump pasted whole). Figures:
//   - opening it to the first painting;
//   - the caret sent to the end of the line and the screen painted there;
//   - keys typed at the end, at the start and in the middle, each to the repainted screen.
#include "BenchEditor.h"

#include "FileIO.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace korvel::bench {

namespace {

constexpr size_t LongLineBytes = 10'000'000;

} // namespace

// Instructions picked by a fixed sequence, so that every run measures the same line.
std::string LongSourceLine() {
    static constexpr std::array<std::string_view, 24> instructions = {
        "mov ax, word ptr [bx+si+4]", "add cx, 10", "int 21h", "push ds", "lea di, cs:[bx+di-14]",
        "cmp al, 'a'", "jne @@next_char", "call print_string", "xor dx, dx", "shl ax, 1",
        "mov word ptr [bp-2], 0FFh", "loop copy_loop", "rep movsb", "sub sp, 8", "out dx, al", "in al, 60h",
        "mov si, offset message", "mov byte ptr es:[di], 20h", "jmp short done_reading", "mov ah, 09h",
        "test byte ptr [flags], 80h", "div word ptr [divisor]", "mov cx, MAX_LEN", "movsw",
    };
    std::string line;
    line.reserve(LongLineBytes + 64);
    uint32_t seed = 12345;
    while (line.size() < LongLineBytes) {
        seed = seed * 1103515245u + 12345u;
        line += instructions[(seed >> 16) % instructions.size()];
        line += (seed >> 8) % 4 == 0 ? "\t" : " ";
    }
    return line;
}

namespace {

struct TKeyFigures {
    double Median = 0;
    double Max = 0;
};

// `count` keys typed where the caret stands, each to the repainted screen.
TKeyFigures TypeKeys(TCountingEditor& editor, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(TimedKey(editor, Qt::Key_X, QStringLiteral("x")));
    if (std::getenv("KORVEL_BENCH_TIMES") != nullptr) {
        for (double time : times) std::printf(" %.1f", time);
        std::printf("\n");
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

void RunLongLineBench(TCustomHighlighter& highlighter) {
    const std::string line = LongSourceLine();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("korvel-bench-long-" + std::to_string(getpid()) + ".asm");
    WriteFileAtomically(file.string(), line);
    std::printf("long line: one line of %.1f MB\n", static_cast<double>(line.size()) / 1e6);

    const Clock::time_point start = Clock::now();
    TCountingEditor editor;
    ConfigureAsPage(editor, &highlighter);
    editor.resize(1024, 768);
    editor.Lines().LoadFromFile(file.string());
    ShowAndWaitForPaint(editor);
    std::printf("  open and paint the first screen: %.0f ms (target <= 500 ms)\n", MillisecondsSince(start));
    std::filesystem::remove(file);

    const Clock::time_point toEnd = Clock::now();
    PressKey(editor, Qt::Key_End, QString(), Qt::ControlModifier);
    editor.viewport()->repaint();
    std::printf("  caret to the end of the text (Ctrl+End) and the screen painted there: %.1f ms\n",
                MillisecondsSince(toEnd));
    const TKeyFigures atEnd = TypeKeys(editor, 50);
    std::printf("  key typed at the end of the line, to the repainted screen: median %.2f ms, max %.2f ms "
                "(target <= 20 ms)\n", atEnd.Median, atEnd.Max);

    editor.SetCaretPos({0, static_cast<int>(editor.Lines()[0].size() / 2)});
    editor.viewport()->repaint();
    const TKeyFigures inMiddle = TypeKeys(editor, 50);
    std::printf("  key typed in the middle of the line: median %.2f ms, max %.2f ms\n", inMiddle.Median, inMiddle.Max);

    PressKey(editor, Qt::Key_Home, QString(), Qt::ControlModifier);
    editor.viewport()->repaint();
    const TKeyFigures atStart = TypeKeys(editor, 50);
    std::printf("  key typed at the start of the line: median %.2f ms, max %.2f ms\n", atStart.Median, atStart.Max);
    std::printf("  peak memory: %.1f MB\n", PeakMegabytes());
    RunFindBarBench(line);
}

} // namespace korvel::bench
