// Figures of the program model on a generated TASM-style file of 1,000,000 lines (bench/gen_asm.py,
// the editor benchmark's file):
//   - indexing the whole file, as a worker does (one thread, then two), and the blocks and
//     directives derived at the first query after it;
//   - the index's memory against the file's size;
//   - an edit of one line (a key typed), Enter and a deleted line, each brought into the index;
//   - going to a definition, right after an edit and again; the outline; the references of a
//     much-used name; completion's names in scope;
//   - the worst edit: "comment ~" typed at the top (a delimiter the file never holds), which turns every line below into a comment.
// Usage: korvel_language_bench [lines]   (default 1000000)
#include "DocumentIndex.h"
#include "FileIO.h"
#include "GeneratedSource.h"
#include "IncludeFiles.h"
#include "Program.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace korvel;
using Clock = std::chrono::steady_clock;

namespace {

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of the calling thread: on a machine shared with other work, elapsed time
// counts the others' turns too, and this tells what the code itself costs.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A piece of work timed both ways.
struct TTiming {
    double Wall = 0;
    double Cpu = 0;
};

TTiming Time(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = ThreadMilliseconds();
    work();
    return {MillisecondsSince(start), ThreadMilliseconds() - cpuStart};
}

// The fastest of a few runs: the figure the code can reach, without the noise of a shared machine.
TTiming Fastest(int runs, const std::function<void()>& work) {
    TTiming best{1e300, 1e300};
    for (int run = 0; run < runs; ++run) {
        const TTiming timing = Time(work);
        best.Wall = std::min(best.Wall, timing.Wall);
        best.Cpu = std::min(best.Cpu, timing.Cpu);
    }
    return best;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Timings of many small pieces of work, in microseconds of processor time and of elapsed time.
class TSpread {
public:
    void Add(const TTiming& timing) {
        cpu_.push_back(timing.Cpu * 1000);
        wall_.push_back(timing.Wall * 1000);
    }
    void Print(const char* what, const char* target) {
        std::printf("%-40s mean %7.1f us  p99 %7.1f us  longest %7.1f us  (elapsed: mean %7.1f, p99 %7.1f) %s\n", what,
                    Mean(cpu_), Percentile(cpu_, 99), Percentile(cpu_, 100), Mean(wall_), Percentile(wall_, 99), target);
    }

private:
    static double Mean(const std::vector<double>& values) {
        double sum = 0;
        for (const double v : values) sum += v;
        return values.empty() ? 0 : sum / static_cast<double>(values.size());
    }
    static double Percentile(std::vector<double> values, int percent) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, values.size() * static_cast<size_t>(percent) / 100)];
    }
    std::vector<double> cpu_;
    std::vector<double> wall_;
};

void PrintTiming(const char* what, const TTiming& timing, const char* note) {
    std::printf("%-44s %8.1f ms processor, %8.1f ms elapsed   %s\n", what, timing.Cpu, timing.Wall, note);
}

// The editor's lines as the index reads them while they change.
class TEditableLines : public ILineSource {
public:
    explicit TEditableLines(const TBytesLineSource& text) {
        lines_.reserve(static_cast<size_t>(text.LineCount()));
        for (int line = 0; line < text.LineCount(); ++line) lines_.emplace_back(text.Line(line));
    }
    int LineCount() const override { return static_cast<int>(lines_.size()); }
    std::string_view Line(int line) const override { return lines_[static_cast<size_t>(line)]; }
    std::vector<std::string>& Lines() { return lines_; }

private:
    std::vector<std::string> lines_;
};

class TNoIncludes : public IIncludeSource {
public:
    std::shared_ptr<const TProgramFile> Open(const std::string&) override { return nullptr; }
};

TProgram ProgramOf(const TDocumentIndex& index, std::shared_ptr<const ILineSource> text) {
    auto file = std::make_shared<TProgramFile>();
    file->Index = index;  // shares the pieces
    file->Text = std::move(text);
    TNoIncludes none;
    return TProgram::Assemble(file, none);
}

} // namespace

int main(int argc, char** argv) {
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::filesystem::path path = bench::GenerateSource(lineCount, "korvel-language-bench");
    const std::string bytes = ReadFileBytes(path.string());
    std::filesystem::remove(path);
    const auto text = std::make_shared<TBytesLineSource>(bytes);
    std::printf("Generated file: %d lines, %.1f MB\n\n", text->LineCount(), static_cast<double>(bytes.size()) / 1e6);

    // --- Indexing, off the user-interface thread ------------------------------------------
    const TTiming oneThread = Fastest(3, [&] { TDocumentIndex::Build(*text); });
    const TTiming twoThreads = Fastest(3, [&] { TDocumentIndex::Build(*text, 2); });
    const size_t heapBefore = HeapInUse();
    TDocumentIndex index = TDocumentIndex::Build(*text);
    const size_t heapAfter = HeapInUse();
    const TTiming derive = Time([&] { index.Structure(); });
    const size_t heapWithStructure = HeapInUse();
    const size_t counted = index.MemoryUsage();
    PrintTiming("Index of the whole file, one thread", oneThread, "(target: under 500 ms)");
    PrintTiming("Index of the whole file, two threads", twoThreads, "(processor time of the calling thread)");
    PrintTiming("Blocks and directives at the first query", derive, "");
    const auto megabytes = [](size_t b) { return static_cast<double>(b) / 1e6; };
    std::printf("Index memory: %.1f MB on the heap, %.1f MB with the blocks and directives (%.1f MB counted by the index),\n"
                "  %.2f x the file   (target: under 2 x)\n",
                megabytes(heapAfter - heapBefore), megabytes(heapWithStructure - heapBefore), megabytes(counted),
                static_cast<double>(heapWithStructure - heapBefore) / static_cast<double>(bytes.size()));
    std::printf("  %zu pieces, %d lines\n\n", index.ChunkCount(), index.LineCount());

    // --- Edits ----------------------------------------------------------------------------
    TEditableLines editable(*text);
    std::vector<std::string>& lines = editable.Lines();
    std::mt19937 random(7);
    const auto anyLine = [&] { return static_cast<int>(random() % static_cast<uint32_t>(lines.size())); };
    TSpread typed, derived, entered, deleted;
    for (int key = 0; key < 2000; ++key) {
        const int line = anyLine();
        std::string& edited = lines[static_cast<size_t>(line)];
        edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(edited.size() / 2), 'x');
        typed.Add(Time([&] { index.ReplaceLines({line, 1, 1}, editable); }));
        if (key % 10 == 0) derived.Add(Time([&] { index.Structure(); }));
    }
    for (int key = 0; key < 500; ++key) {
        const int line = anyLine();
        std::string& split = lines[static_cast<size_t>(line)];
        const std::string tail = split.substr(split.size() / 2);
        split.resize(split.size() / 2);
        lines.insert(lines.begin() + line + 1, tail);
        entered.Add(Time([&] { index.ReplaceLines({line, 1, 2}, editable); }));

        const int gone = anyLine();
        lines.erase(lines.begin() + gone);
        deleted.Add(Time([&] { index.ReplaceLines({gone, 1, 0}, editable); }));
    }
    typed.Print("A key typed in a line", "(target: under 1000 us)");
    entered.Print("Enter (a line split in two)", "");
    deleted.Print("A line deleted", "");
    derived.Print("Blocks at the first query after a key", "");

    // --- Queries --------------------------------------------------------------------------
    const auto editableText = std::shared_ptr<const ILineSource>(&editable, [](const ILineSource*) {});
    std::vector<TIndexItem> uses;
    index.ForEachItem(0, index.LineCount() - 1, [&](const TIndexItem& item) {
        if (item.Role == TItemRole::Use && random() % 50 == 0) uses.push_back(item);
    });
    std::shuffle(uses.begin(), uses.end(), random);
    uses.resize(std::min<size_t>(uses.size(), 1000));
    TSpread afterEdit, warm;
    size_t found = 0;
    for (size_t i = 0; i < uses.size(); ++i) {
        const TIndexItem& use = uses[i];
        if (i < 100) {  // a key typed far away first: the program is assembled afresh
            const int line = anyLine();
            lines[static_cast<size_t>(line)] += " ";
            index.ReplaceLines({line, 1, 1}, editable);
            afterEdit.Add(Time([&] { found += ProgramOf(index, editableText).DefinitionsAt(0, use.Line, use.Column).empty() ? 0 : 1; }));
        }
        const TProgram program = ProgramOf(index, editableText);
        warm.Add(Time([&] { found += program.DefinitionsAt(0, use.Line, use.Column).empty() ? 0 : 1; }));
    }
    afterEdit.Print("Go to definition, right after a key", "(target: under 50000 us)");
    warm.Print("Go to definition", "");
    std::printf("  %zu of %zu look-ups found a definition\n\n", found, uses.size() + 100);

    const TProgram program = ProgramOf(index, editableText);
    std::vector<TOutlineEntry> outline;
    const TTiming outlineTime = Fastest(3, [&] { outline = program.Outline(0); });
    const std::string outlineNote = std::to_string(outline.size()) + " entries; target for the first paint: under 50 ms";
    PrintTiming("Outline of the whole file", outlineTime, outlineNote.c_str());
    // The most used macro or procedure: the name a reference list is slowest for.
    std::string busiest;
    size_t busiestUses = 0;
    for (const TOutlineEntry& entry : outline) {
        if (entry.Kind != TSymbolKind::Macro && entry.Kind != TSymbolKind::Procedure) continue;
        size_t count = 0;
        index.ForEachItemNamed(entry.Name, 0, index.LineCount() - 1, [&](const TIndexItem&) { ++count; });
        if (count > busiestUses) {
            busiestUses = count;
            busiest = entry.Name;
        }
        if (busiestUses > 200) break;
    }
    const std::vector<TSymbol> busiestDefinition = program.DefinitionsOf(busiest, 0, 0);
    size_t references = 0;
    const TTiming referencesTime =
        busiestDefinition.empty() ? TTiming() : Fastest(3, [&] { references = program.ReferencesOf(busiestDefinition[0]).size(); });
    const std::string referencesWhat = "References of " + busiest;
    const std::string referencesNote = std::to_string(references) + " found";
    PrintTiming(referencesWhat.c_str(), referencesTime, referencesNote.c_str());
    size_t names = 0;
    const TTiming namesTime = Fastest(3, [&] { names = program.NamesInScope(0, index.LineCount() / 2, "pr").size(); });
    const std::string namesNote = std::to_string(names) + " names";
    PrintTiming("Names in scope starting with \"pr\"", namesTime, namesNote.c_str());

    // --- The worst edit -------------------------------------------------------------------
    std::printf("\n");
    lines.emplace(lines.begin(), "comment ~");
    PrintTiming("\"comment ~\" typed at the top", Time([&] { index.ReplaceLines({0, 0, 1}, editable); }),
                "(every line below read again)");
    lines.erase(lines.begin());
    PrintTiming("and taken away again", Time([&] { index.ReplaceLines({0, 1, 0}, editable); }), "");
    return 0;
}
