// Fuzz target: what the debugger reads from outside: the input as a TASM listing, as a TLINK map
// and as machine code; the listing and the map combined as for a loaded program.
#include "DebugInfo.h"
#include "Disassembler.h"
#include "ListingReader.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The input again as the listing's source, so that its lines are matched with themselves.
    const TListing listing = ReadListing(bytes, [&](int, const std::string&) { return std::string(bytes); });
    for (const TListedLine& line : listing.Lines) {
        if (line.Line < 1 || line.File < 0 || static_cast<size_t>(line.File) >= listing.Files.size()) std::abort();
    }
    const TLinkMap map = ReadLinkMap(bytes);
    const TDebugInfo info(listing, &map, 0x1000);
    for (const TLineCode& code : info.Code()) {
        // Every byte of a line's code is found again at its address.
        if (code.Length == 0 || !info.PlaceAt(code.Address.Linear())) std::abort();
        if (code.Code && !info.LineWithCodeFrom(code.Place)) std::abort();
    }
    static const TDisassembler disassembler;
    const std::span<const uint8_t> machineCode(data, size);
    for (size_t at = 0; at < size && at < 4096;) {
        const TInstruction instruction = disassembler.Decode(machineCode.subspan(at), static_cast<uint16_t>(at));
        if (instruction.Length < 1 || instruction.Length > 15 || instruction.Mnemonic.empty()) std::abort();
        at += instruction.Length;
    }
    return 0;
}
