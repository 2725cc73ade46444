/*
 * Builds the debugger's two look-up tables from a parsed TASM listing and an optional TLINK map:
 * where each segment sits, which address each source line assembled to, and where each typed
 * variable lives. The constructor fills them in a fixed order: PlaceSegments fills segments_,
 * which AddressIn needs; ReadLines uses AddressIn to fill code_ (sorted by linear address) and
 * starts_ (keyed by file and line); ReadVariables uses both segments_ and AddressIn. AddressOf and
 * LineWithCodeFrom answer from starts_, and PlaceAt and StartsLine binary-search code_. Every
 * address is formed as the segment base_ plus the frame's paragraph, with the offset counted from
 * that frame.
 */
#include "DebugInfo.h"

#include "AsciiCase.h"
#include "ReportText.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace korvel {

using namespace debuginfo;

namespace {

// A data type the listing's symbol table can name, with its size in bytes; Fword and Pword are
// both 6.
struct TDataType {
    std::string_view Name;
    int Size;
};
constexpr std::array<TDataType, 7> DataTypes{{
    {"Byte", 1}, {"Word", 2}, {"Dword", 4}, {"Fword", 6}, {"Pword", 6}, {"Qword", 8}, {"Tbyte", 10},
}};

// The match ignores case. A result of 0 stands for any type not in the table, and ReadVariables
// skips such symbols.
int DataTypeSize(std::string_view type) {
    for (const auto& known : DataTypes) {
        if (EqualsIgnoringCase(known.Name, type)) return known.Size;
    }
    return 0;
}

// The name part of a DOS or Unix path.
std::string_view NamePart(std::string_view path) {
    // The colon is included so that a drive letter with no folder is removed too. For example,
    // "C:\SRC\MAIN.ASM" gives "MAIN.ASM", and "C:MAIN.ASM" also gives "MAIN.ASM".
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The label a source line defines: its first word, without a colon.
std::string_view LabelOf(std::string_view text) {
    // Empty text gives an empty view. "START: mov ax,1" gives "START", and "buf db 4" gives "buf".
    // The first word is returned even when it is a mnemonic rather than a label.
    const auto words = SplitWords(text);
    if (words.empty()) return {};
    std::string_view label = words[0];
    if (!label.empty() && label.back() == ':') label.remove_suffix(1);
    return label;
}

// A line that defines data (DB to DT, named or not): in a code segment (a .COM program's data
// among its code) it is still no place for a breakpoint or a step to stop.
bool DefinesData(std::string_view text) {
    static constexpr std::string_view Directives[] = {"DB", "DW", "DD", "DF", "DP", "DQ", "DT"};
    const auto words = SplitWords(text);
    // Only the first two words are checked: the directive is first on an unnamed line ("DB 1") and
    // second on a named one ("msg DB 1").
    for (size_t i = 0; i < words.size() && i < 2; ++i) {
        for (const std::string_view directive : Directives) {
            if (EqualsIgnoringCase(words[i], directive)) return true;
        }
    }
    return false;
}

// Rounds down to a 16-byte paragraph boundary, for example 0x123 to 0x120.
constexpr uint32_t ParagraphOf(uint32_t bytes) { return bytes & ~uint32_t{0xF}; }

} // namespace

// For example, with the PSP at 0x1000, a .COM program's base is 0x1000 and an .EXE's is 0x1010.
uint16_t TDebugInfo::BaseSegmentOf(bool com, uint16_t pspSegment) {
    return com ? pspSegment : static_cast<uint16_t>(pspSegment + 0x10);
}

TDebugInfo::TDebugInfo(const TListing& listing, const TLinkMap* map, uint16_t baseSegment)
    : base_(baseSegment), files_(listing.Files) {
    // The order matters: ReadLines and ReadVariables look up segments_, which only PlaceSegments
    // fills.
    PlaceSegments(listing, map);
    ReadLines(listing);
    ReadVariables(listing);
    if (map != nullptr && map->Entry) {
        // The map's entry segment is relative to the image, so base_ is added to it.
        entry_ = TFarAddress{static_cast<uint16_t>(base_ + map->Entry->Segment), map->Entry->Offset};
    }
}

void TDebugInfo::PlaceSegments(const TListing& listing, const TLinkMap* map) {
    std::vector<std::string> used;
    // Collects each segment name the listing's lines use, once each (letter case ignored), in the
    // order it first appears.
    for (const auto& line : listing.Lines) {
        if (!line.Offset || line.Segment.empty()) continue;  // .MODEL and the like, before any segment
        const bool known = std::any_of(used.begin(), used.end(),
                                       [&](const std::string& name) { return EqualsIgnoringCase(name, line.Segment); });
        if (!known) used.push_back(line.Segment);
    }
    // The map's class wins. Otherwise the listing's segment class decides, and a segment the
    // listing doesn't describe, or one with no class, counts as code.
    const auto isCode = [&](const std::string& name, const std::string& mapClass) {
        if (!mapClass.empty()) return EqualsIgnoringCase(mapClass, "CODE");
        const auto* segment = listing.FindSegment(name);
        return segment == nullptr || segment->Class.empty() || EqualsIgnoringCase(segment->Class, "CODE");
    };
    // The map's group wins; otherwise the listing's group is used, and an empty group means none.
    const auto groupOf = [&](const std::string& name, const std::string& mapGroup) {
        if (!mapGroup.empty()) return mapGroup;
        const auto* segment = listing.FindSegment(name);
        return segment != nullptr ? segment->Group : std::string();
    };

    // Each map segment starts with its own paragraph as its frame. Without a map, only a listing
    // that uses exactly one segment gets a placement, at offset 0. With two or more segments and
    // no map, none is placed, and all of them end up in unplaced_.
    if (map != nullptr && !map->Segments.empty()) {
        for (const auto& segment : map->Segments) {
            segments_.push_back({segment.Name, segment.Start, ParagraphOf(segment.Start),
                                 isCode(segment.Name, segment.Class), groupOf(segment.Name, segment.Group)});
        }
    } else if (used.size() == 1) {
        segments_.push_back({used[0], 0, 0, isCode(used[0], {}), groupOf(used[0], {})});
    }
    // A group is addressed from its first paragraph (DS = DGROUP).
    for (auto& segment : segments_) {
        if (segment.Group.empty()) continue;
        for (const auto& other : segments_) {
            if (EqualsIgnoringCase(other.Group, segment.Group)) {
                // Each grouped segment's frame drops to the lowest paragraph in its group. For
                // example, with _DATA at 0x40 and _BSS at 0x58, both in DGROUP, both frames become
                // 0x40. Because a segment counts itself, a frame never exceeds its own start.
                segment.Frame = std::min(segment.Frame, ParagraphOf(other.Start));
            }
        }
    }
    for (const auto& name : used) {
        // These are segments the listing uses but that have no placement.
        if (Placed(name) == nullptr) unplaced_.push_back(name);
    }
}

const TDebugInfo::TPlacedSegment* TDebugInfo::Placed(std::string_view name) const {
    for (const auto& segment : segments_) {
        if (EqualsIgnoringCase(segment.Name, name)) return &segment;
    }
    return nullptr;
}

std::optional<TFarAddress> TDebugInfo::AddressIn(std::string_view segmentName, uint32_t offset) const {
    const TPlacedSegment* segment = Placed(segmentName);
    if (segment == nullptr) return std::nullopt;
    // Converts the segment-relative offset into one from the frame. For example, _BSS at Start
    // 0x58 with Frame 0x40 and offset 4 gives 0x1C. With base 0x1010 the result is 0x1014:001C. A
    // result past 0xFFFF cannot be reached from the frame, so nullopt is returned.
    const uint32_t fromFrame = segment->Start - segment->Frame + offset;
    if (fromFrame > 0xFFFF) return std::nullopt;
    return TFarAddress{static_cast<uint16_t>(base_ + (segment->Frame >> 4)), static_cast<uint16_t>(fromFrame)};
}

void TDebugInfo::ReadLines(const TListing& listing) {
    for (const auto& line : listing.Lines) {
        // Lines with no offset or no bytes produced nothing in memory.
        if (!line.Offset || line.Bytes.empty()) continue;
        const TPlacedSegment* segment = Placed(line.Segment);
        const auto address = AddressIn(line.Segment, *line.Offset);
        // Lines of unplaced segments, and lines out of their frame's reach, get no entry.
        if (segment == nullptr || !address) continue;
        const TListingPlace place{line.File, line.Line};
        // Data definitions still occupy code_ so that PlaceAt can find them, but they never become
        // a start or a stopping place.
        const bool code = segment->Code && !DefinesData(line.Text);
        code_.push_back(TLineCode{*address, static_cast<uint32_t>(line.Bytes.size()), place, code});
        // emplace keeps the first entry for a place. When several listed lines share a place, the
        // address is where the first of them in listing order starts.
        if (code) starts_.emplace(place, *address);
    }
    // The sort is stable, so lines at equal addresses keep their listing order. PlaceAt then takes
    // the last of them and StartsLine the first.
    std::stable_sort(code_.begin(), code_.end(), [](const TLineCode& a, const TLineCode& b) {
        return a.Address.Linear() < b.Address.Linear();
    });
}

void TDebugInfo::ReadVariables(const TListing& listing) {
    // The first line with an offset that each label starts, by its name in upper case.
    std::unordered_map<std::string, const TListedLine*> definitions;
    for (const auto& line : listing.Lines) {
        // emplace keeps the first line for each name. Every line with an offset adds its first
        // word, whether or not that word is a label.
        if (line.Offset) definitions.emplace(UpperCase(LabelOf(line.Text)), &line);
    }
    for (const auto& symbol : listing.Symbols) {
        const int size = DataTypeSize(symbol.Type);
        // Symbols whose type is not a data type, such as labels and procedures, are not variables.
        if (size == 0) continue;
        TVariable variable;
        variable.Name = symbol.Name;
        variable.Type = symbol.Type;
        variable.ElementSize = size;
        // Length starts at the element size and grows to the defining line's byte count. For
        // example, "msg DB 'Hello'" has ElementSize 1 and Length 5.
        variable.Length = static_cast<uint32_t>(size);
        std::optional<TFarAddress> address;
        // The defining line's segment and offset are preferred over the symbol table's.
        if (const auto found = definitions.find(UpperCase(symbol.Name)); found != definitions.end()) {
            const TListedLine& line = *found->second;
            address = AddressIn(line.Segment, *line.Offset);
            variable.Place = TListingPlace{line.File, line.Line};
            variable.Length = std::max(variable.Length, static_cast<uint32_t>(line.Bytes.size()));
        }
        // Used when no defining line was found or its segment is unplaced: the symbol table's own
        // segment and offset.
        if (!address && symbol.Offset) {
            address = AddressIn(symbol.Segment, *symbol.Offset);
            if (!address) {
                // Written with its group: the offset counts from the group's first paragraph.
                for (const auto& segment : segments_) {
                    // The segments of one group share a frame, so the first segment in the group
                    // gives the answer. Offsets above 0xFFFF do not fit a real-mode offset and are
                    // skipped.
                    if (!EqualsIgnoringCase(segment.Group, symbol.Segment) || *symbol.Offset > 0xFFFF) continue;
                    address = TFarAddress{static_cast<uint16_t>(base_ + (segment.Frame >> 4)),
                                          static_cast<uint16_t>(*symbol.Offset)};
                    break;
                }
            }
        }
        // A symbol with no address in any of these ways is left out of variables_.
        if (!address) continue;
        variable.Address = *address;
        variables_.push_back(std::move(variable));
    }
}

std::optional<int> TDebugInfo::FindFile(std::string_view name) const {
    for (size_t i = 0; i < files_.size(); ++i) {
        // Only name parts are compared, so "SRC\MACROS.INC" matches "macros.inc". When two files
        // share a name, the one with the lower index wins.
        if (EqualsIgnoringCase(NamePart(files_[i]), NamePart(name))) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<TFarAddress> TDebugInfo::AddressOf(TListingPlace place) const {
    const auto found = starts_.find(place);
    // This is an exact match only: a line without code gives nullopt, and LineWithCodeFrom is what
    // moves forward.
    if (found == starts_.end()) return std::nullopt;
    return found->second;
}

std::optional<TListingPlace> TDebugInfo::LineWithCodeFrom(TListingPlace place) const {
    const auto found = starts_.lower_bound(place);
    if (found == starts_.end() || found->first.File != place.File) return std::nullopt;
    return found->first;
}

std::optional<TListingPlace> TDebugInfo::PlaceAt(uint32_t linear) const {
    const auto startsAfter = [](uint32_t value, const TLineCode& code) { return value < code.Address.Linear(); };
    // upper_bound finds the first line starting after linear, so the line before it is the last
    // one starting at or before linear.
    const auto after = std::upper_bound(code_.begin(), code_.end(), linear, startsAfter);
    if (after == code_.begin()) return std::nullopt;
    const TLineCode& code = *std::prev(after);
    // The byte must fall within that line's bytes. For example, a line at 0x10100 with 3 bytes
    // holds 0x10102 but not 0x10103.
    if (linear >= code.Address.Linear() + code.Length) return std::nullopt;
    return code.Place;
}

bool TDebugInfo::StartsLine(uint32_t linear) const {
    const auto startsBefore = [](const TLineCode& code, uint32_t value) { return code.Address.Linear() < value; };
    const auto found = std::lower_bound(code_.begin(), code_.end(), linear, startsBefore);
    // lower_bound gives the first line at or after linear. The result is true only if that line
    // starts exactly there and is code, so data lines never count.
    return found != code_.end() && found->Address.Linear() == linear && found->Code;
}

const TVariable* TDebugInfo::FindVariable(std::string_view name) const {
    for (const auto& variable : variables_) {
        // Case is ignored, and the first match in symbol-table order wins.
        if (EqualsIgnoringCase(variable.Name, name)) return &variable;
    }
    return nullptr;
}

} // namespace korvel
