// Reference outputs: every reference/NAME.asm is coloured by reference/NAME.hgl (or, without one,
// by data/Syntax.hgl) and korvel-highlight's token records must equal reference/NAME.tokens.
// On a mismatch the new output is written to reference/NAME.tokens.new and the first differing
// line is named as file:line; after review, renaming the .new file over the old one accepts it.
#include "HighlightTestSupport.h"
#include "ToolRunner.h"

#include "FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

const fs::path ReferenceFolder = fs::path(KORVEL_SOURCE_DIR) / "tests/highlight/reference";

std::vector<fs::path> ReferenceInputs() {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(ReferenceFolder)) {
        if (entry.path().extension() == ".asm") inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// "" when equal, else "file:line: expected ..., got ..." for the first line that differs.
std::string FirstDifference(const fs::path& expectedPath, const std::string& expected, const std::string& actual) {
    const std::vector<std::string_view> expectedLines = SplitLines(expected);
    const std::vector<std::string_view> actualLines = SplitLines(actual);
    for (size_t n = 0; n < std::max(expectedLines.size(), actualLines.size()); ++n) {
        const std::string_view want = n < expectedLines.size() ? expectedLines[n] : "(nothing)";
        const std::string_view got = n < actualLines.size() ? actualLines[n] : "(nothing)";
        if (want != got) {
            return expectedPath.string() + ":" + std::to_string(n + 1) + ": expected \"" + std::string(want) +
                   "\", got \"" + std::string(got) + "\"";
        }
    }
    return "";
}

TEST(ReferenceOutput, TokensMatchTheReviewedOutput) {
    const std::vector<fs::path> inputs = ReferenceInputs();
    ASSERT_GE(inputs.size(), 3u);
    for (const fs::path& input : inputs) {
        fs::path rules = input;
        rules.replace_extension(".hgl");
        if (!fs::exists(rules)) rules = ShippedRulesPath();
        fs::path expectedPath = input;
        expectedPath.replace_extension(".tokens");
        fs::path newPath = expectedPath;
        newPath += ".new";

        const TToolResult result = RunTool({"--rules", rules.string(), "--format", "tokens", input.string()});
        ASSERT_EQ(result.ExitStatus, 0) << input << ": " << result.Err;
        const std::string expected = fs::exists(expectedPath) ? ReadFileBytes(expectedPath.string()) : "";
        const std::string difference = FirstDifference(expectedPath, expected, result.Out);
        if (difference.empty()) {
            fs::remove(newPath);
            continue;
        }
        std::ofstream(newPath, std::ios::binary) << result.Out;
        ADD_FAILURE() << difference << "\n  new output written to " << newPath.string();
    }
}

} // namespace
} // namespace korvel::test
