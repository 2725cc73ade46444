// Reads a TLINK map (TLINK /m; /s and /l add sections that are read too). The layout expected:
//
//    Start  Stop   Length Name               Class
//    00000H 0001FH 00020H _TEXT              CODE
//
//   Detailed map of segments                                  (TLINK /s)
//    0002:0000 000E C=DATA   S=_DATA    G=DGROUP  M=HELLO.ASM  ACBP=48
//
//     Address         Publics by Name                         (and "by Value", the same again)
//    0002:0000       MSG                                      ("Abs" or "Idle" may stand before the name)
//
//   Line numbers for hello.obj(HELLO.ASM) segment _TEXT        (TLINK /l, with debug information)
//        5 0000:0000     6 0000:0003
//
//   Program entry point at 0000:0000
//
// Addresses are relative to the start of the program's image (for a .COM file, to its PSP).
// Lines that do not read are skipped and counted, never fatal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TMapSegment {
    uint32_t Start = 0;   // in bytes from the image's start
    uint32_t Length = 0;
    std::string Name;
    std::string Class;
    std::string Group;    // from the detailed map, or empty
};

// A segment:offset pair as the map writes it, the segment in paragraphs from the image's start.
struct TMapAddress {
    uint16_t Segment = 0;
    uint16_t Offset = 0;
    uint32_t Linear() const { return (static_cast<uint32_t>(Segment) << 4) + Offset; }
    bool operator==(const TMapAddress&) const = default;
};

struct TMapPublic {
    std::string Name;
    TMapAddress Address;
    bool Absolute = false;  // a number, not an address ("Abs")
};

struct TMapLineNumber {
    std::string File;     // the source named in the section's heading
    std::string Segment;
    int Line = 0;
    TMapAddress Address;
};

struct TLinkMap {
    std::vector<TMapSegment> Segments;
    std::vector<TMapPublic> Publics;
    std::vector<TMapLineNumber> LineNumbers;
    std::optional<TMapAddress> Entry;
    int SkippedLines = 0;

    const TMapSegment* FindSegment(std::string_view name) const;
    const TMapPublic* FindPublic(std::string_view name) const;
};

TLinkMap ReadLinkMap(std::string_view text);

} // namespace korvel
