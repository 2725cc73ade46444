// How long the instruction and DOS reference takes to load at first use, what it holds, and what
// its look-ups cost. Prints its figures; the target is a load under 20 ms.
//
//   korvel_reference_bench [reference-folder] [runs]
#include "Reference.h"
#include "ReferenceServiceCall.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    using namespace korvel;
    const std::string folder = argc > 1 ? argv[1] : std::string(KORVEL_SOURCE_DIR) + "/data/Reference";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;

    // The first load is the one a user waits for; the later ones show the steady cost.
    Clock::time_point start = Clock::now();
    TReference reference = TReference::LoadFolder(folder);
    const double first = MillisecondsSince(start);
    std::vector<double> loads;
    for (int run = 0; run < runs; ++run) {
        start = Clock::now();
        TReference again = TReference::LoadFolder(folder);
        loads.push_back(MillisecondsSince(start));
    }
    for (const TReferenceError& error : reference.Errors()) std::printf("problem: %s\n", error.Text().c_str());

    std::printf("Reference in %s\n", folder.c_str());
    std::printf("  load at first use   %8.2f ms  (target: under 20 ms)\n", first);
    std::printf("  load, median of %3d %8.2f ms, best %.2f ms\n", runs, Median(loads),
                *std::min_element(loads.begin(), loads.end()));

    std::printf("  entries per kind (each with its texts in English and in Russian):\n");
    size_t described[kReferenceLanguageCount] = {};
    for (const TReferenceEntry& entry : reference.Entries()) {
        for (size_t language = 0; language < kReferenceLanguageCount; ++language) {
            if (!entry.Texts[language].Title.empty()) ++described[language];
        }
    }
    for (size_t kind = 0; kind < kReferenceKindCount; ++kind) {
        std::printf("    %-12s %4zu\n", std::string(ReferenceKindName(static_cast<TReferenceKind>(kind))).c_str(),
                    reference.Count(static_cast<TReferenceKind>(kind)));
    }
    std::printf("    %-12s %4zu  (words in the index: %zu)\n", "all", reference.Entries().size(),
                reference.Words().size());
    std::printf("  entries with English texts %zu, with Russian texts %zu\n", described[0], described[1]);

    // Look-ups as the help asks them: many, so that the figure per call is readable.
    constexpr int kLookups = 100000;
    const char* words[] = {"mov", "LOOPNE", ".model", "@data", "ax", "st", "dup", "nosuchword"};
    size_t found = 0;
    start = Clock::now();
    for (int i = 0; i < kLookups; ++i) found += reference.FindAll(words[i % 8]).size();
    const double findAll = MillisecondsSince(start) * 1e6 / kLookups;
    start = Clock::now();
    for (int i = 0; i < kLookups; ++i) found += reference.WordsStartingWith(i % 2 ? "lo" : "j").size();
    const double prefix = MillisecondsSince(start) * 1e6 / kLookups;
    const std::vector<std::string_view> program = {"\tmov dx, offset msg", "\tmov ah, 09h", "\tint 21h"};
    start = Clock::now();
    for (int i = 0; i < kLookups; ++i) {
        const std::optional<TServiceCall> call = ServiceCallAt(program);
        if (call && call->Ah) found += reference.FindService(call->Interrupt, *call->Ah, call->Al) != nullptr;
    }
    const double service = MillisecondsSince(start) * 1e6 / kLookups;
    std::printf("  a word's entries     %8.0f ns\n", findAll);
    std::printf("  words by prefix      %8.0f ns\n", prefix);
    std::printf("  INT function found   %8.0f ns  (the code before the INT read, then the service)\n", service);
    return found == 0 ? 1 : 0;
}
