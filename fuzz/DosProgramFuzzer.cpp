// Fuzz target: any bytes as a DOS program run in the machine, with keys or a stream for its input.
// The input is a flags byte (bit 0: the input is typed at the console; bit 1: the output goes onto
// the screen), a byte with the number of input bytes, the input, and then the program (an .EXE when
// it starts with "MZ"). The program runs in a folder of its own for at most 20 000 instructions or
// 100 ms: whatever it does, the machine ends it with an ending, never crashes or hangs, and no file
// appears outside that folder.
#include "DosMachine.h"
#include "FuzzScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

class TNoConsole final : public korvel::TDosConsole {
public:
    void WriteStream(korvel::TStandardStream, std::string_view) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvel;
    namespace fs = std::filesystem;
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const size_t inputSize = std::min<size_t>(data[1], size - 2);
    const std::string_view input(reinterpret_cast<const char*>(data + 2), inputSize);
    const std::string_view program(reinterpret_cast<const char*>(data + 2 + inputSize), size - 2 - inputSize);

    const fs::path drive = fuzz::ScratchFolder() / "drive";
    std::error_code ignored;
    fs::remove_all(drive, ignored);
    fs::create_directories(drive / "SUB");
    std::ofstream(drive / "DATA.TXT") << "some data\r\n";
    std::ofstream(drive / "P.EXE", std::ios::binary) << program;

    TNoConsole console;
    TDosMachine machine(console);
    TProgramLaunch launch;
    launch.ProgramPath = (drive / "P.EXE").string();
    launch.Devices = {(flags & 1) != 0, (flags & 2) != 0, (flags & 2) != 0};
    launch.Limits = {std::chrono::milliseconds(100), 20'000};
    machine.Keyboard().TypeText(input);
    machine.Keyboard().EndInput();
    try {
        machine.Load(launch);
    } catch (const TLoadError&) {
        return 0;
    }
    for (int slices = 0;; ++slices) {
        const TRunState state = machine.Run(5'000);
        if (state == TRunState::Ended) break;
        if (slices > 1000) std::abort(); // the limits end every run long before
        if (state == TRunState::WaitingForInput) machine.WaitForInput(std::chrono::milliseconds(1));
    }
    size_t outside = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fuzz::ScratchFolder())) ++outside;
    if (outside != 1) std::abort();
    return 0;
}
