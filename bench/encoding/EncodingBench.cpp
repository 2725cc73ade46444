// Figures of encoding detection:
//   - accuracy on our Russian corpus, per encoding and sample length (one word to a page), as a
//     table (target: at least 99% from 20 Russian letters on);
//   - the cost of detection on a generated 25 MB source in each encoding, against opening that
//     file as a document: reading it, cutting it into lines, detecting its encoding and colouring
//     every line by the shipped rules (target: below 5%); and, stricter, against the reading and
//     cutting alone.
// Usage: korvel_encoding_bench [megabytes]   (default 25)
#include "EditorModel.h"
#include "RuleHighlighter.h"
#include "RussianCorpus.h"
#include "TextCodec.h"
#include "TextLines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

using namespace korvel;
using Clock = std::chrono::steady_clock;

namespace {

// The fastest of a few runs, in milliseconds: the others measure the machine's other work.
double FastestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void PrintAccuracyTable() {
    const std::u32string text = Decode(TTextEncoding::Utf8, test::ReadCorpusFile("russian.asm"));
    std::printf("Detection accuracy on the Russian corpus (samples cut at every word start):\n");
    std::printf("%-16s %8s", "letters", "samples");
    for (const TTextEncoding encoding : AllEncodings) std::printf(" %13s", std::string(EncodingName(encoding)).c_str());
    std::printf("\n");
    for (const int length : test::SampleLengths) {
        const std::vector<std::u32string> samples = test::CorpusSamples(text, length);
        const std::string label = length == 0 ? "one word" : length == 1500 ? ">= 1500 (page)" : ">= " + std::to_string(length);
        std::printf("%-16s %8zu", label.c_str(), samples.size());
        for (const TTextEncoding encoding : AllEncodings) {
            size_t right = 0;
            for (const std::u32string& sample : samples) right += DetectEncoding(Encode(encoding, sample)) == encoding;
            std::printf(" %12.2f%%", 100.0 * static_cast<double>(right) / static_cast<double>(samples.size()));
        }
        std::printf("\n");
    }
}

std::string Generate(int megabytes) {
    // gen_asm.py writes about 25 bytes a line.
    const int lines = megabytes * 1024 * 1024 / 25;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("korvel-encoding-bench-" + std::to_string(getpid()) + ".asm");
    const std::string command = "python3 '" KORVEL_SOURCE_DIR "/bench/gen_asm.py' --lines " + std::to_string(lines) +
                                " --seed 7 > '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "could not generate the file: %s\n", command.c_str());
        std::exit(1);
    }
    std::string bytes = ReadFileBytes(file.string());
    std::filesystem::remove(file);
    return bytes;
}

void PrintCostOnLargeFile(int megabytes) {
    const std::u32string text = Decode(TTextEncoding::Utf8, Generate(megabytes));
    const size_t letters = static_cast<size_t>(std::count_if(text.begin(), text.end(), test::IsRussianLetter));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("korvel-encoding-bench-" + std::to_string(getpid()) + ".bin");
    std::printf("\nA generated source of %zu characters, %zu of them Russian letters:\n", text.size(), letters);
    TRuleHighlighter highlighter;
    highlighter.LoadFromFile(KORVEL_SOURCE_DIR "/data/Syntax.hgl");
    std::printf("%-13s %6s %12s %11s %7s %15s %7s\n", "encoding", "MB", "detect (ms)", "open (ms)", "share",
                "read+cut (ms)", "share");
    for (const TTextEncoding encoding : AllEncodings) {
        const std::string bytes = Encode(encoding, text);
        WriteFileAtomically(file.string(), bytes);
        TTextEncoding detected = TTextEncoding::Utf8;
        const double detectMs = FastestMs(5, [&] { detected = DetectEncoding(bytes); });
        TEditorModel document;
        document.SetHighlighter(&highlighter);
        const double openMs = FastestMs(2, [&] { document.Lines().LoadFromFile(file.string()); });
        TTextLines lines;
        const double readMs = FastestMs(3, [&] { lines.LoadFromFile(file.string()); });
        std::printf("%-13s %6.1f %12.2f %11.1f %6.2f%% %15.1f %6.2f%%%s\n", std::string(EncodingName(encoding)).c_str(),
                    static_cast<double>(bytes.size()) / (1024.0 * 1024.0), detectMs, openMs, 100.0 * detectMs / openMs,
                    readMs, 100.0 * detectMs / readMs,
                    detected == encoding && lines.Encoding() == encoding ? "" : "  (DETECTED WRONG)");
    }
    std::filesystem::remove(file);
    std::printf("(open: reading the file, cutting it into lines, detecting and colouring every line, as a new\n"
                " page does; read+cut: the same without colouring; target: detection below 5%% of opening)\n");
}

} // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    PrintAccuracyTable();
    PrintCostOnLargeFile(megabytes);
    return 0;
}
