// Figures of the find bar's work on a generated TASM-style file of 1,000,000 lines, in an editor
// set up as a page sets up its own (highlighter, status handler), offscreen:
//   - find next from the top to the only match, on the last line ("end<TAB>main");
//   - counting every match of the commonest word ("mov", letter case ignored);
//   - replace all of a word with more than 10,000 matches ("xchg"), as one undo step, and its undo;
//   - the longest step of 256 KB that searching and counting run between two events (typing in
//     the find bar waits for one, the window at most for a few of these);
//   - the same with regular expressions, and F3 with one that matches nothing: all at once, and
//     in steps as the find bar runs it.
// Usage: korvel_search_bench [lines]   (default 1000000)
#include "BenchHighlighter.h"
#include "CharacterCase.h"
#include "CodeEditor.h"
#include "EditorAccessibility.h"
#include "EditorPage.h"
#include "GeneratedSource.h"
#include "RegexMatcher.h"
#include "TextSearch.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <ctime>

using namespace korvel;
using Clock = std::chrono::steady_clock;

namespace {

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Elapsed time and the processor time the program had in it: on a machine shared with other
// work the two differ, and the second tells what the code itself costs.
struct TTiming {
    double Wall = 1e300;
    double Cpu = 1e300;
};

// The fastest of a few runs: the figure the code can reach, without the noise of a shared machine.
TTiming Fastest(int runs, const std::function<void()>& work) {
    TTiming best;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMilliseconds();
        work();
        best.Cpu = std::min(best.Cpu, CpuMilliseconds() - cpuStart);
        best.Wall = std::min(best.Wall, MillisecondsSince(start));
    }
    return best;
}

// The longest single step of `byteBudget` bytes of a sliced job run to its end.
template <typename TJob>
TTiming LongestStep(TJob& job, int64_t byteBudget) {
    TTiming longest{0, 0};
    for (;;) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMilliseconds();
        const bool done = job.Advance(byteBudget);
        longest.Cpu = std::max(longest.Cpu, CpuMilliseconds() - cpuStart);
        longest.Wall = std::max(longest.Wall, MillisecondsSince(start));
        if (done) return longest;
    }
}

int64_t CountAll(const TTextLines& lines, const ILineMatcher& matcher) {
    TMatchCount count(lines, matcher);
    while (!count.Advance(1 << 20)) {}
    return count.Total();
}

void Report(const char* what, TTiming timing, double target) {
    std::printf("%-64s %7.1f ms  (processor %6.1f ms)", what, timing.Wall, timing.Cpu);
    if (target > 0) std::printf("  target <= %.0f ms", target);
    std::printf("\n");
}

TTiming operator+(TTiming a, TTiming b) { return {a.Wall + b.Wall, a.Cpu + b.Cpu}; }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;

    const std::filesystem::path file = bench::GenerateSource(lineCount, "korvel-search-bench");
    const std::unique_ptr<TCustomHighlighter> highlighter = bench::MakeBenchHighlighter();
    TCodeEditor editor;
    editor.OnStatusChange = [](TCodeEditor& sender, TStatusChanges) {
        static int64_t answers = 0;
        answers += sender.UndoCount() + sender.RedoCount() + sender.SelLength();
        (void)answers;
    };
    TEditorPage::SetUpEditor(editor, highlighter.get(), nullptr);
    editor.resize(1024, 768);
    editor.Lines().LoadFromFile(file.string());
    std::filesystem::remove(file);
    const TTextLines& lines = editor.Lines();
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("file: %d lines, %s; load average of the machine: %.1f\n", lines.Count(),
                std::string(EncodingName(lines.Encoding())).c_str(), load[0]);

    const TEditorModel& model = editor.Model();
    const TWordTest isWordChar = [&model](char32_t c) {
        return c < 0x80 ? model.IsWordChar(static_cast<uint8_t>(c)) : IsWordLetter(c);
    };
    constexpr int Runs = 5;
    bool ok = true;

    // What every search costs at least: reading each line once.
    size_t totalBytes = 0;
    Report("reading every line (the least any search costs)", Fastest(Runs, [&] {
               totalBytes = 0;
               for (int line = 0; line < lines.Count(); ++line) totalBytes += lines[line].size();
           }), 0);

    // Find next from the top to the last line of text.
    const TLiteralMatcher lastLine(U"end\tmain", lines.Encoding(), {false, false});
    std::optional<TSearchHit> hit;
    Report("find next from the top to the match on the last line",
           Fastest(Runs, [&] { hit = FindMatch(lines, lastLine, {0, 0}, TSearchDirection::Forward); }), 100);
    ok = ok && hit && hit->Range.Start.Line >= lines.Count() - 2;  // the file ends with a line break
    const TLiteralMatcher lastLineWords(U"end\tmain", lines.Encoding(), {true, true}, isWordChar);
    Report("  the same, case matching, whole words",
           Fastest(Runs, [&] { hit = FindMatch(lines, lastLineWords, {0, 0}, TSearchDirection::Forward); }), 0);
    const TLiteralMatcher russian(U"ВЫХОД ИЗ ПРОГРАММЫ", lines.Encoding(), {false, false});
    int64_t russianCount = 0;
    Report("  count a Russian phrase, letter case ignored",
           Fastest(Runs, [&] { russianCount = CountAll(lines, russian); }), 0);
    std::printf("  (%lld matches)\n", static_cast<long long>(russianCount));

    // Counting the commonest word.
    const TLiteralMatcher mov(U"mov", lines.Encoding(), {false, false});
    int64_t movCount = 0;
    Report("count every match of \"mov\"", Fastest(Runs, [&] { movCount = CountAll(lines, mov); }), 300);
    std::printf("  (%lld matches)\n", static_cast<long long>(movCount));
    const TLiteralMatcher movWords(U"mov", lines.Encoding(), {false, true}, isWordChar);
    Report("  the same, whole words", Fastest(Runs, [&] { movCount = CountAll(lines, movWords); }), 0);
    std::printf("  (%lld matches)\n", static_cast<long long>(movCount));
    {
        TMatchCount count(lines, mov);
        Report("longest step of 256 KB while counting \"mov\"", LongestStep(count, SearchStepBytes), 0);
        TSearchRun run(lines, lastLine, {0, 0}, TSearchDirection::Forward);
        Report("longest step of 256 KB while finding the last line", LongestStep(run, SearchStepBytes), 0);
    }

    // Regular expressions.
    const TRegexMatcher movRegex(QStringLiteral("\\bmov\\s+(\\w+),"), lines.Encoding(), {false, false}, isWordChar);
    Report("regex: count every match of \\bmov\\s+(\\w+),", Fastest(2, [&] { movCount = CountAll(lines, movRegex); }), 0);
    std::printf("  (%lld matches)\n", static_cast<long long>(movCount));
    const TRegexMatcher lastLineRegex(QStringLiteral("end\\s+main"), lines.Encoding(), {false, false});
    Report("regex: find next from the top to the last line",
           Fastest(2, [&] { hit = FindMatch(lines, lastLineRegex, {0, 0}, TSearchDirection::Forward); }), 0);
    {
        TMatchCount count(lines, movRegex);
        Report("regex: longest step of 256 KB while counting", LongestStep(count, SearchStepBytes), 0);
    }
    const TRegexMatcher nowhere(QStringLiteral("int\\s+99h"), lines.Encoding(), {false, false});
    Report("regex matching nothing: find next through the whole text at once",
           Fastest(2, [&] { hit = FindMatch(lines, nowhere, {0, 0}, TSearchDirection::Forward); }), 0);
    ok = ok && !hit;
    {
        // As F3 runs it: the key waits for the first step, the window for no more than a step
        // between two slices of its events.
        TSearchRun run(lines, nowhere, {0, 0}, TSearchDirection::Forward);
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMilliseconds();
        const TTiming longest = LongestStep(run, SearchStepBytes);
        const TTiming all{MillisecondsSince(start), CpuMilliseconds() - cpuStart};
        Report("  in steps of 256 KB (F3): the longest step", longest, 20);
        Report("  all the steps", all, 0);
        ok = ok && !run.Hit();
    }

    // Replace all and undo.
    const TLiteralMatcher xchg(U"xchg", lines.Encoding(), {false, true}, isWordChar);
    const TReplacementTemplate replacement(U"XCHG", false, lines.Encoding());
    std::vector<TTextReplacement> planned;
    const std::string before = lines.Text();
    const TTiming planMs = Fastest(1, [&] {
        planned = PlanReplacements(lines, xchg, {{0, 0}, lines.EndPos()}, replacement);
    });
    const TTiming replaceMs = Fastest(1, [&] { editor.ReplaceRanges(planned); });
    char what[128];
    std::snprintf(what, sizeof what, "replace all of %zu matches of \"xchg\": finding them", planned.size());
    Report(what, planMs, 0);
    Report("  replacing them, one undo step", replaceMs, 0);
    Report("  both together", planMs + replaceMs, 500);
    ok = ok && planned.size() >= 10000 && editor.UndoCount() == 1;
    const TTiming undoMs = Fastest(1, [&] { editor.Undo(); });
    Report("  undo", undoMs, 500);
    ok = ok && lines.Text() == before;
    // With a screen reader listening, every edit is told to it.
    SetAccessibleEventSink([](QAccessibleEvent*) {});
    planned = PlanReplacements(lines, xchg, {{0, 0}, lines.EndPos()}, replacement);
    Report("  replacing them with a screen reader listening", Fastest(1, [&] { editor.ReplaceRanges(planned); }), 0);
    Report("  undo with a screen reader listening", Fastest(1, [&] { editor.Undo(); }), 0);
    SetAccessibleEventSink(nullptr);
    ok = ok && lines.Text() == before;
    const TRegexMatcher groups(QStringLiteral("\\b(xchg)\\s+(\\w+),\\s*(\\w+)"), lines.Encoding(), {false, false});
    const TReplacementTemplate swapped(U"$1 $3, $2", true, lines.Encoding());
    const TTiming regexPlanMs = Fastest(1, [&] {
        planned = PlanReplacements(lines, groups, {{0, 0}, lines.EndPos()}, swapped);
    });
    std::snprintf(what, sizeof what, "regex: replace all of %zu matches with groups: finding and expanding",
                  planned.size());
    Report(what, regexPlanMs, 0);
    Report("  replacing them", Fastest(1, [&] { editor.ReplaceRanges(planned); }), 0);
    Report("  undo", Fastest(1, [&] { editor.Undo(); }), 0);
    ok = ok && lines.Text() == before;
    std::printf("%s\n", ok ? "all results as expected" : "UNEXPECTED RESULTS");
    return ok ? 0 : 1;
}
