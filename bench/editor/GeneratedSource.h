// The generated TASM-style source the editor's benchmarks work on, written to a temporary file.
#pragma once

#include <filesystem>
#include <string>

namespace korvel::bench {

// Writes `lines` lines of bench/gen_asm.py's output (seed 1) to a temporary file named after
// `name` and the process, and gives its path; ends the program with a message when it cannot.
std::filesystem::path GenerateSource(int lines, const std::string& name);

} // namespace korvel::bench
