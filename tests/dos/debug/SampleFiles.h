// The sample listing, map and sources under samples/ (hello.asm with its INCLUDE file io.inc, as
// TASM /l and TLINK /m /s would describe them).
#pragma once

#include "FileIO.h"

#include <string>

namespace korvel::test {

inline std::string SampleFile(const std::string& name) {
    return ReadFileBytes(std::string(KORVEL_SOURCE_DIR) + "/tests/dos/debug/samples/" + name);
}

} // namespace korvel::test
