// The text model driven by random sequences of typing, deleting, pasting, dragging, appended
// lines, undo and redo, compared after every operation with a plain reference model.
#include "TextModelOracle.h"

#include <gtest/gtest.h>

#include <random>

namespace korvel {
namespace {

TEST(TextModelPropertyTest, RandomEditsAppendsUndoAndRedoAgreeWithAPlainModel) {
    // Modest in the test run; the fuzz target (text_model) runs the same operations for hours.
    constexpr uint32_t Seeds = 300;
    constexpr int Steps = 200;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        std::mt19937 random(seed);
        const auto next = [&random] { return static_cast<uint32_t>(random()); };
        test::TTextModelOracle oracle(test::TTextModelOracle::RandomDocument(next));
        for (int step = 0; step < Steps; ++step) {
            const std::string problem = oracle.Step(next);
            ASSERT_TRUE(problem.empty()) << "seed " << seed << ", step " << step << ": " << problem;
        }
    }
}

} // namespace
} // namespace korvel
