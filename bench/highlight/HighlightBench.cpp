// Speed of the highlighting engine.
//   FullScan        every line of a generated TASM document of over 20 MB, scanned with
//                   data/Syntax.hgl as an editor's full rescan does (StartLine, ScanToLineEnd,
//                   LineState); counts the allocations made while scanning (there should be none)
//   TokenWalk       the same lines token by token, as painting reads them (every token's
//                   attributes): the cost of the tokens themselves
//   ByteClassFloor  the floor: one pass over the same bytes classifying each byte with a
//                   256-entry table
//   ScanOverFloor   the full scan and the floor in turns, and the ratio of their processor
//                   times; TokenWalkOverFloor the same for the token walk
//   LoadLargeRules  reading a generated rules file of several megabytes
//   LoadShippedRules / LoadAndPrepareShippedRules   data/Syntax.hgl as a new editor tab reads it
#include "AllocationCounter.h"
#include "FileIO.h"
#include "RuleHighlighter.h"
#include "LineSplitting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace korvel;

const std::string SourceDir = KORVEL_SOURCE_DIR;
constexpr int DocumentLines = 820000;

// The output of bench/gen_asm.py: realistic TASM source with CR LF line breaks.
const std::string& Document() {
    static const std::string document = [] {
        const std::string command =
            "python3 '" + SourceDir + "/bench/gen_asm.py' --lines " + std::to_string(DocumentLines) + " --seed 20";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
        std::string bytes;
        char chunk[1 << 16];
        size_t count = 0;
        while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.append(chunk, count);
        if (::pclose(pipe) != 0 || bytes.size() < 20'000'000) throw std::runtime_error("gen_asm.py failed");
        return bytes;
    }();
    return document;
}

const std::string& ShippedRules() {
    static const std::string rules = ReadFileBytes(SourceDir + "/data/Syntax.hgl");
    return rules;
}

// One full rescan, as an editor makes it.
void RescanAll(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines) {
    highlighter.ResetLineState();
    for (size_t n = 0; n < lines.size(); ++n) {
        highlighter.StartLine(lines[n], static_cast<int32_t>(n));
        highlighter.ScanToLineEnd();
        benchmark::DoNotOptimize(highlighter.LineState());
    }
}

// Every token of every line, as painting reads them; answers the number of tokens.
size_t WalkTokens(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines) {
    size_t tokens = 0;
    highlighter.ResetLineState();
    for (size_t n = 0; n < lines.size(); ++n) {
        highlighter.StartLine(lines[n], static_cast<int32_t>(n));
        while (!highlighter.IsLineEnd()) {
            benchmark::DoNotOptimize(highlighter.TokenAttributes());
            ++tokens;
            highlighter.NextToken();
        }
        benchmark::DoNotOptimize(highlighter.LineState());
    }
    return tokens;
}

// The floor: every byte classified through a 256-entry table (letter or high byte, digit, other).
// Aligned, so that where the linker puts it does not change how fast its loop runs.
__attribute__((noinline, aligned(64))) size_t ClassifyBytes(const std::string& document) {
    static const std::array<uint8_t, 256> classes = [] {
        std::array<uint8_t, 256> table{};
        for (unsigned code = 0; code < 256; ++code) {
            const bool letter = (code | 32) >= 'a' && (code | 32) <= 'z';
            table[code] = code >= '0' && code <= '9' ? 2 : (letter || code >= 128 || code == '_') ? 0 : 1;
        }
        return table;
    }();
    size_t sum = 0;
    for (char c : document) sum += classes[static_cast<uint8_t>(c)];
    return sum;
}

double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `scan` over the document's lines once per iteration, counting the allocations made after
// the first pass (which prepares the rules and sizes the line buffer); answers the document.
template <typename Scan>
const std::string& ScanPasses(benchmark::State& state, Scan scan) {
    const std::string& document = Document();
    const std::vector<std::string_view> lines = SplitLines(document);
    TRuleHighlighter highlighter;
    highlighter.LoadFromBytes(ShippedRules());
    size_t allocations = 0;
    size_t passes = 0;
    for (auto _ : state) {
        const size_t allocationsBefore = AllocationCount();
        scan(highlighter, lines);
        if (passes++ > 0) allocations += AllocationCount() - allocationsBefore;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
    state.counters["allocations_after_first_pass"] = static_cast<double>(allocations);
    return document;
}

void FullScan(benchmark::State& state) {
    const std::string& document = ScanPasses(state, RescanAll);
    state.counters["document_MB"] = static_cast<double>(document.size()) / 1e6;
}
BENCHMARK(FullScan)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void TokenWalk(benchmark::State& state) {
    size_t tokens = 0;
    ScanPasses(state, [&tokens](TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines) {
        tokens += WalkTokens(highlighter, lines);
    });
    state.counters["tokens_per_pass"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
}
BENCHMARK(TokenWalk)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void ByteClassFloor(benchmark::State& state) {
    const std::string& document = Document();
    for (auto _ : state) benchmark::DoNotOptimize(ClassifyBytes(document));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(ByteClassFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A scan and the floor side by side, pass after pass, so that a busy machine slows both alike.
// Each is taken at its fastest pass, which a busy machine disturbs least: the counter
// scan_over_floor is the scan's processor time over the floor's.
template <typename Scan>
void OverFloor(benchmark::State& state, Scan scan) {
    const std::string& document = Document();
    const std::vector<std::string_view> lines = SplitLines(document);
    TRuleHighlighter highlighter;
    highlighter.LoadFromBytes(ShippedRules());
    scan(highlighter, lines);
    double scanSeconds = 1e9;
    double floorSeconds = 1e9;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ClassifyBytes(document));
        const double floorEnd = ThreadSeconds();
        scan(highlighter, lines);
        floorSeconds = std::min(floorSeconds, floorEnd - start);
        scanSeconds = std::min(scanSeconds, ThreadSeconds() - floorEnd);
    }
    state.counters["scan_over_floor"] = scanSeconds / floorSeconds;
    state.counters["scan_MB_per_s"] = static_cast<double>(document.size()) / scanSeconds / 1e6;
    state.counters["floor_MB_per_s"] = static_cast<double>(document.size()) / floorSeconds / 1e6;
}

void ScanOverFloor(benchmark::State& state) { OverFloor(state, RescanAll); }
BENCHMARK(ScanOverFloor)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void TokenWalkOverFloor(benchmark::State& state) {
    OverFloor(state, [](TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines) {
        benchmark::DoNotOptimize(WalkTokens(highlighter, lines));
    });
}
BENCHMARK(TokenWalkOverFloor)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Rules of about 8 MB: many ranges, nested three deep, each with keyword groups and colours.
std::string LargeRules() {
    std::string rules = "<UniHighlighter>\r\n<Info><General><Name>Large</Name></General></Info>\r\n<Range Name=\"Root\">\r\n";
    for (int outer = 0; rules.size() < 8'000'000; ++outer) {
        rules += "<Range Name=\"Outer " + std::to_string(outer) + "\">\r\n<OpenSymbol>&lt;" + std::to_string(outer) +
                 "</OpenSymbol>\r\n<CloseSymbol>&gt;</CloseSymbol>\r\n<CaseSensitive>false</CaseSensitive>\r\n"
                 "<Def><Fore>$FF0000</Fore><Back>clNone</Back><Style>B</Style></Def>\r\n";
        for (int inner = 0; inner < 3; ++inner) {
            rules += "<Range Name=\"Inner\"><OpenSymbol>" + std::to_string(inner) +
                     "x</OpenSymbol><CloseOnEol>True</CloseOnEol><DelimiterChars> ,;&amp;</DelimiterChars>\r\n";
            rules += "<KW Name=\"Words\">\r\n<Attri><Fore>$00FF00</Fore><Style>I</Style></Attri>\r\n";
            for (int word = 0; word < 40; ++word) rules += "<W>keyword" + std::to_string(word) + "</W>\r\n";
            rules += "</KW>\r\n</Range>\r\n";
        }
        rules += "</Range>\r\n";
    }
    rules += "</Range>\r\n</UniHighlighter>\r\n";
    return rules;
}

void LoadLargeRules(benchmark::State& state) {
    const std::string rules = LargeRules();
    TRuleHighlighter highlighter;
    for (auto _ : state) highlighter.LoadFromBytes(rules);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rules.size()));
    state.counters["rules_MB"] = static_cast<double>(rules.size()) / 1e6;
}
BENCHMARK(LoadLargeRules)->Unit(benchmark::kMillisecond);

void LoadShippedRules(benchmark::State& state) {
    for (auto _ : state) {
        TRuleHighlighter highlighter;
        highlighter.LoadFromFile(SourceDir + "/data/Syntax.hgl");
        benchmark::DoNotOptimize(highlighter.RootRange().SymbolGroupCount());
    }
}
BENCHMARK(LoadShippedRules)->Unit(benchmark::kMicrosecond);

void LoadAndPrepareShippedRules(benchmark::State& state) {
    for (auto _ : state) {
        TRuleHighlighter highlighter;
        highlighter.LoadFromFile(SourceDir + "/data/Syntax.hgl");
        highlighter.StartLine("mov ax, 1", 0);
        benchmark::DoNotOptimize(highlighter.TokenAttributes());
    }
}
BENCHMARK(LoadAndPrepareShippedRules)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
