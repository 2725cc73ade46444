#include "GeneratedSource.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace korvel::bench {

std::filesystem::path GenerateSource(int lines, const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".asm");
    const std::string generate = "python3 '" KORVEL_SOURCE_DIR "/bench/gen_asm.py' --lines " + std::to_string(lines) +
                                 " --seed 1 > '" + file.string() + "'";
    if (std::system(generate.c_str()) != 0) {
        std::fprintf(stderr, "could not generate the file: %s\n", generate.c_str());
        std::exit(1);
    }
    return file;
}

} // namespace korvel::bench
