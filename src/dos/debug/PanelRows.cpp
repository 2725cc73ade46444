#include "PanelRows.h"

#include "DebugValues.h"
#include "RegisterNames.h"

namespace korvel {

namespace {

constexpr size_t BytesPerLine = 16;

} // namespace

std::vector<TPanelRow> RegisterRows(const TDebugSnapshot& snapshot) {
    std::vector<TPanelRow> rows;
    for (const TRegisterEntry& entry : PanelRegisters(snapshot.Uses386)) {
        const uint32_t now = RegisterValue(snapshot.Registers, entry.Name).value_or(0);
        const uint32_t before = RegisterValue(snapshot.Before, entry.Name).value_or(0);
        rows.push_back({std::string(entry.Name), Hex(now, entry.Bits / 4), now != before});
    }
    return rows;
}

std::vector<TPanelRow> FlagRows(const TDebugSnapshot& snapshot) {
    std::vector<TPanelRow> rows;
    for (const TFlagEntry& flag : PanelFlags) {
        const bool now = snapshot.Registers.Flag(flag.Bit);
        rows.push_back({std::string(flag.Name), now ? "1" : "0", now != snapshot.Before.Flag(flag.Bit)});
    }
    return rows;
}

std::vector<TPanelRow> StackRows(const TDebugSnapshot& snapshot) {
    std::vector<TPanelRow> rows;
    const uint16_t sp = snapshot.Registers.Sp();
    for (size_t i = 0; i < snapshot.Stack.size(); ++i) {
        const auto offset = static_cast<uint16_t>(sp + 2 * i);
        rows.push_back({"SS:" + Hex(offset, 4), Hex(snapshot.Stack[i], 4), false});
    }
    return rows;
}

std::vector<std::string> MemoryLines(TSegmentedAddress from, std::string_view bytes) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size(); at += BytesPerLine) {
        const std::string_view part = bytes.substr(at, BytesPerLine);
        std::string hex = HexBytes(part);
        hex.resize(BytesPerLine * 3 - 1, ' ');
        const TSegmentedAddress address{from.Segment, static_cast<uint16_t>(from.Offset + at)};
        lines.push_back(FormatAddress(address) + "  " + hex + "  " + DisplayCharacters(part));
    }
    return lines;
}

} // namespace korvel
