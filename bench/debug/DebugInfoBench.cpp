// Reads a generated listing of a large program (default 100 000 source lines, with an INCLUDE
// file and macro expansions) with and without its sources, combines it with a map, looks every
// line's address up and back, and disassembles its code; prints the time of each step.
//     korvel_debug_info_bench [lines]
#include "DebugInfo.h"
#include "Disassembler.h"
#include "ListingReader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

struct Generated {
    std::string Listing;
    std::string Source;
    std::string Map;
    std::vector<uint8_t> Code;
};

// A code segment of `lines` lines: instructions, a label now and then, a macro invocation every
// fiftieth line; page headers every 56 listed lines, as TASM writes them.
Generated Generate(int lines) {
    Generated out;
    int listed = 0;
    unsigned offset = 0;
    const auto add = [&](int depth, const std::string& field, const std::string& text) {
        if (listed % 56 == 0) {
            out.Listing += "\fTurbo Assembler\t Version 4.1\t    01/15/25 10:00:00\t    Page 1\r\nbig.asm\r\n\r\n\r\n";
        }
        ++listed;
        std::string number = std::to_string(listed);
        std::string prefix = (depth > 0 ? std::to_string(depth) : std::string()) + std::string(7, ' ');
        prefix = prefix.substr(0, 7 - number.size()) + number;
        out.Listing += prefix + "\t" + field + "\t\t     " + text + "\r\n";
    };
    out.Source += "code segment\r\n";
    add(0, "0000", "code segment");
    for (int line = 2; line <= lines; ++line) {
        if (line % 50 == 0) {
            out.Source += "        print_it\r\n";
            add(0, "", "        print_it");
            add(1, Hex4(offset) + "  B4 09", "mov ah, 9");
            add(1, Hex4(offset + 2) + "  CD 21", "int 21h");
            out.Code.insert(out.Code.end(), {0xB4, 0x09, 0xCD, 0x21});
            offset += 4;
        } else if (line % 7 == 0) {
            const std::string text = "label" + std::to_string(line) + ":";
            out.Source += text + "\r\n";
            add(0, Hex4(offset), text);
        } else {
            const std::string text = "        mov ax, " + std::to_string(line % 1000);
            out.Source += text + "\r\n";
            add(0, Hex4(offset) + "  B8 " + Hex4(static_cast<unsigned>(line % 1000)), text);
            const auto value = static_cast<unsigned>(line % 1000);
            out.Code.insert(out.Code.end(), {0xB8, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
            offset += 3;
        }
    }
    out.Map = " Start  Stop   Length Name               Class\r\n\r\n 00000H 0FFFFH 10000H CODE               CODE\r\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    using namespace korvel;
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (lines < 2) {
        std::fprintf(stderr, "usage: korvel_debug_info_bench [lines >= 2]\n");
        return 2;
    }
    const Generated generated = Generate(lines);
    std::printf("listing: %d source lines, %.1f MB\n", lines, generated.Listing.size() / 1e6);

    auto start = Clock::now();
    const TListing counted = ReadListing(generated.Listing);
    std::printf("read the listing:                 %8.1f ms (%zu listed lines)\n", MillisecondsSince(start),
                counted.Lines.size());
    start = Clock::now();
    const TListing matched = ReadListing(generated.Listing, [&](int, const std::string&) { return generated.Source; });
    std::printf("read it matched with its source:  %8.1f ms\n", MillisecondsSince(start));
    // A source that no longer fits (every line changed): the matching must not cost more.
    start = Clock::now();
    ReadListing(generated.Listing, [&](int, const std::string&) { return std::string(generated.Source.size(), 'x'); });
    std::printf("read it with a source that differs:%7.1f ms\n", MillisecondsSince(start));

    start = Clock::now();
    const TLinkMap map = ReadLinkMap(generated.Map);
    const TDebugInfo info(matched, &map, 0x1000);
    std::printf("combine with the map:             %8.1f ms (%zu lines with code)\n", MillisecondsSince(start),
                info.Code().size());

    start = Clock::now();
    size_t found = 0;
    for (const TLineCode& code : info.Code()) {
        if (info.AddressOf(code.Place) && info.PlaceAt(code.Address.Linear())) ++found;
    }
    const double lookups = MillisecondsSince(start);
    std::printf("look every line up and back:      %8.1f ms (%.2f us a line, %zu found)\n", lookups,
                lookups * 1000 / static_cast<double>(std::max<size_t>(1, info.Code().size())), found);

    const TDisassembler disassembler;
    start = Clock::now();
    size_t instructions = 0;
    for (size_t at = 0; at < generated.Code.size(); ++instructions) {
        at += disassembler.Decode(std::span(generated.Code).subspan(at), static_cast<uint16_t>(at)).Length;
    }
    const double decoding = MillisecondsSince(start);
    std::printf("disassemble the code:             %8.1f ms (%.2f us an instruction)\n", decoding,
                decoding * 1000 / static_cast<double>(std::max<size_t>(1, instructions)));
    return 0;
}
