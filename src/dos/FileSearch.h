// DOS's file search (INT 21h functions 4Eh and 4Fh): the entries of a drive's folder whose names
// match a pattern with wildcards, handed out one by one into the disk transfer area. The pattern
// is matched as DOS matches it: both names are spread into the eleven places of a file control
// block ("*" fills the rest of its part with "?"), and "?" matches any character or none. The
// search's state goes into the reserved first 21 bytes of the transfer area, as DOS keeps it
// there, so a program may run several searches with several areas.
#pragma once

#include "DosDrive.h"
#include "DosErrors.h"
#include "DosMemory.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Attribute bits of a directory entry.
enum TFileAttribute : uint8_t {
    AttributeReadOnly = 0x01,
    AttributeHidden = 0x02,
    AttributeSystem = 0x04,
    AttributeVolume = 0x08,
    AttributeDirectory = 0x10,
    AttributeArchive = 0x20,
};

// "*.TXT" as the eleven characters DOS compares: "????????TXT".
std::string FcbPattern(std::string_view name);
bool MatchesPattern(std::string_view fcbPattern, std::string_view name);

struct TFoundEntry {
    std::string Name; // the DOS name, upper case
    uint8_t Attributes = 0;
    uint16_t Time = 0, Date = 0; // DOS's packed forms
    uint32_t Size = 0;
};

// DOS's packed date and time of a host time.
void DosDateTime(int64_t secondsSinceEpoch, uint16_t& time, uint16_t& date);

class TFileSearches {
public:
    // Function 4Eh: `path` may name a folder ("SUB\*.*"); the first match goes into the area at
    // `transferArea`.
    TDosError First(const TDosDrive& drive, std::string_view path, uint8_t attributes, TDosMemory& memory,
                    uint32_t transferArea);
    // Function 4Fh: the next match of the search whose state is in the area.
    TDosError Next(TDosMemory& memory, uint32_t transferArea);

private:
    struct TSearch {
        uint32_t Id = 0;
        std::vector<TFoundEntry> Entries;
    };

    TDosError Hand(TSearch& search, uint32_t index, TDosMemory& memory, uint32_t transferArea) const;

    std::deque<TSearch> searches_; // the newest last; old ones are forgotten
    uint32_t nextId_ = 1;
};

} // namespace korvel
