// Where each source line and variable of a loaded program is: a TASM listing combined with the
// TLINK map and the segment the program was loaded at. The debugger asks it both ways: the
// address of a line (for a breakpoint) and the line of an address (for the line about to run).
//
// Addresses in the listing are offsets in segments; the map says where each segment starts in
// the image. Without a map, a program of one segment (a .COM file, a one-segment .EXE) is taken
// to start at the image's start; lines of segments that neither places have no address.
#pragma once

#include "LinkMap.h"
#include "Listing.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A line of one of the listing's files.
struct TListingPlace {
    int File = 0;  // index into TDebugInfo::Files()
    int Line = 0;  // from 1
    auto operator<=>(const TListingPlace&) const = default;
};

// A real-mode address as the processor forms it.
struct TFarAddress {
    uint16_t Segment = 0;
    uint16_t Offset = 0;
    uint32_t Linear() const { return (static_cast<uint32_t>(Segment) << 4) + Offset; }
    bool operator==(const TFarAddress&) const = default;
};

// The code (or data) one source line assembled to, at its place in memory.
struct TLineCode {
    TFarAddress Address;
    uint32_t Length = 0;
    TListingPlace Place;
    bool Code = true;  // in a code segment (class CODE), and no data definition (DB ... DT)
};

struct TVariable {
    std::string Name;
    std::string Type;      // Byte, Word, Dword, Fword, Pword, Qword, Tbyte
    int ElementSize = 1;   // the type's size in bytes
    uint32_t Length = 1;   // bytes its definition's line reserves (a DUP, a string), at least ElementSize
    TFarAddress Address;   // with the segment its group or segment is addressed by (DS for DGROUP)
    std::optional<TListingPlace> Place;  // the line that defines it
};

class TDebugInfo {
public:
    TDebugInfo() = default;
    // `baseSegment` is where the map's address 0 is in memory: BaseSegmentOf() gives it.
    TDebugInfo(const TListing& listing, const TLinkMap* map, uint16_t baseSegment);

    // An .EXE's image is loaded right after its PSP (PSP + 10h); a .COM's segment is its PSP's.
    static uint16_t BaseSegmentOf(bool com, uint16_t pspSegment);

    const std::vector<std::string>& Files() const { return files_; }
    // The file the listing names `name` (folders and letter case aside), or nullopt.
    std::optional<int> FindFile(std::string_view name) const;

    // --- Lines and addresses ---
    // Where the code of a line starts (a macro's invoking line: its expansion's code).
    std::optional<TFarAddress> AddressOf(TListingPlace place) const;
    // The first line from `place` on, in its file, that assembled to code (a breakpoint on a
    // blank line, a comment or a label moves there).
    std::optional<TListingPlace> LineWithCodeFrom(TListingPlace place) const;
    // The line whose code holds the byte at `linear`, or nullopt.
    std::optional<TListingPlace> PlaceAt(uint32_t linear) const;
    // True when a line's code starts at `linear`.
    bool StartsLine(uint32_t linear) const;
    // Every line's code in order of address.
    const std::vector<TLineCode>& Code() const { return code_; }

    // --- Variables and the rest ---
    const std::vector<TVariable>& Variables() const { return variables_; }
    const TVariable* FindVariable(std::string_view name) const;
    // Where segment `name`'s offset `offset` is, or nullopt when the segment is not placed.
    std::optional<TFarAddress> AddressIn(std::string_view segment, uint32_t offset) const;
    std::optional<TFarAddress> Entry() const { return entry_; }
    // Segments the listing uses that neither the map nor the one-segment rule placed.
    const std::vector<std::string>& UnplacedSegments() const { return unplaced_; }

private:
    struct TPlacedSegment {
        std::string Name;
        uint32_t Start = 0;  // in bytes from the base
        uint32_t Frame = 0;  // its group's (or its own) first paragraph, in bytes from the base
        bool Code = true;
        std::string Group;
    };
    const TPlacedSegment* Placed(std::string_view name) const;
    void PlaceSegments(const TListing& listing, const TLinkMap* map);
    void ReadLines(const TListing& listing);
    void ReadVariables(const TListing& listing);

    uint16_t base_ = 0;
    std::vector<std::string> files_;
    std::vector<TPlacedSegment> segments_;
    std::vector<std::string> unplaced_;
    std::vector<TLineCode> code_;                  // sorted by linear address
    std::map<TListingPlace, TFarAddress> starts_;   // lines that hold code, to where it starts
    std::vector<TVariable> variables_;
    std::optional<TFarAddress> entry_;
};

} // namespace korvel
