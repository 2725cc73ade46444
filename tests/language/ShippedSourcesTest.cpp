// The sources Korvel ships (the templates) and the generator's programs the benchmarks work on:
// every name they use has its definition, and their blocks all close.
#include "LanguageFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvel {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The output of bench/gen_asm.py; the child has ended when this returns.
std::string Generated(int lines, int seed) {
    const std::string command = "python3 '" KORVEL_SOURCE_DIR "/bench/gen_asm.py' --lines " + std::to_string(lines) +
                                " --seed " + std::to_string(seed);
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    const int status = ::pclose(pipe);
    if (status != 0) output.clear();
    return output;
}

// Every use without a definition, and every block left unclosed, as "line:name".
std::string Missing(const std::string& path, const std::string& text) {
    TIncludeFiles includes;
    const TProgram program = TProgram::Assemble(test::MakeFile(path, text), includes);
    std::string out;
    for (const TUnresolvedUse& use : program.UnresolvedUses(0)) out += std::to_string(use.Place.Line) + ":" + use.Name + " ";
    for (const TBlock& block : program.Files()[0]->Index.Structure()->Blocks) {
        if (!block.Closed) out += std::to_string(block.Start) + ":unclosed ";
    }
    for (const TIncludeProblem& problem : program.IncludeProblems()) out += "include " + problem.Name + " ";
    return out;
}

TEST(ShippedSourcesTest, TemplatesDefineEveryNameTheyUse) {
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KORVEL_SOURCE_DIR "/data/Templates")) {
        if (entry.path().extension() != ".txt") continue;
        ++templates;
        EXPECT_EQ(Missing(entry.path().string(), ReadAll(entry.path())), "") << entry.path().filename();
    }
    EXPECT_GT(templates, 10);
}

TEST(ShippedSourcesTest, GeneratedProgramsDefineEveryNameTheyUse) {
    for (const auto& [lines, seed] : {std::pair{300, 1}, std::pair{5000, 2}, std::pair{20000, 3}, std::pair{20000, 4}}) {
        const std::string source = Generated(lines, seed);
        ASSERT_FALSE(source.empty()) << "python3 bench/gen_asm.py did not run";
        EXPECT_EQ(Missing("generated.asm", source), "") << lines << " lines, seed " << seed;
    }
}

} // namespace
} // namespace korvel
