// Fuzz target: the text model driven by typing, deleting, pasting, dragging, appended lines, undo
// and redo, compared after every operation with a plain reference model; the input's bytes are the
// choices. A difference is printed and aborts.
#include "../tests/support/TextModelOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t used = 0;
    const auto next = [&]() -> uint32_t { return used < size ? data[used++] : 0; };
    korvel::test::TTextModelOracle oracle(korvel::test::TTextModelOracle::RandomDocument(next));
    while (used < size) {
        const std::string problem = oracle.Step(next);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::abort();
        }
    }
    return 0;
}
