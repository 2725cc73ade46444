// The text screen of colour text mode 3: 80 columns by 25 rows of a character (a byte of code page
// 866) and an attribute (foreground in the low four bits, background in the high ones) each, in
// eight pages of video memory from B800:0000, and the cursor of each page. Its state lives where
// the PC keeps it, in video memory and the BIOS data area, so that what a program writes straight
// into B800:0000 shows as on a real screen, and what the BIOS services do shows to a program that
// reads the memory. Only the machine's thread uses this class; other threads see the screen
// through the snapshots the machine publishes.
#pragma once

#include "DosMemory.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace korvel {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int ScreenPages = 8;
inline constexpr uint8_t NormalAttribute = 0x07; // light grey on black

struct TScreenCell {
    uint8_t Character = ' ';
    uint8_t Attribute = NormalAttribute;
    bool operator==(const TScreenCell&) const = default;
};

using TScreenRow = std::array<TScreenCell, ScreenColumns>;

// The shown page as a caller outside the machine's thread gets it.
struct TScreenSnapshot {
    std::array<TScreenRow, ScreenRows> Rows{};
    int CursorRow = 0;
    int CursorColumn = 0;
    bool CursorVisible = true;
    uint64_t Sequence = 0; // grows with every change published
};

struct TScreenWindow {
    int Top = 0, Left = 0, Bottom = ScreenRows - 1, Right = ScreenColumns - 1;
};

class TTextScreen {
public:
    explicit TTextScreen(TDosMemory& memory);

    // Mode 3: the BIOS data area's video fields, page 0, the cursor home and (with `clear`) every
    // page blank in light grey on black.
    void SetTextMode(bool clear);

    int ActivePage() const;
    void SelectPage(int page);
    // Row and column of a page's cursor.
    std::pair<int, int> Cursor(int page) const;
    void SetCursor(int page, int row, int column);
    // Start line in the high byte, end line in the low one; bit 5 of the start hides the cursor.
    uint16_t CursorShape() const;
    void SetCursorShape(uint16_t shape);

    TScreenCell Cell(int page, int row, int column) const;
    void SetCell(int page, int row, int column, TScreenCell cell);

    // A character as INT 10h function 0Eh writes it: BEL does nothing here (the caller beeps),
    // backspace, line feed and carriage return move the cursor, anything else is written with the
    // cell's attribute (or `attribute`) and the cursor moves on; past the last row the page scrolls.
    void Teletype(uint8_t character, int page, std::optional<uint8_t> attribute = std::nullopt);
    // `count` copies of a character from the cursor on, which does not move (function 09h with an
    // attribute, 0Ah without).
    void WriteAtCursor(int page, uint8_t character, std::optional<uint8_t> attribute, int count);
    // Moves the window's lines up (`lines` > 0) or down (< 0), filling the lines freed with blanks
    // of `attribute`; 0 lines, or as many as the window holds, blank it.
    void Scroll(int page, int lines, TScreenWindow window, uint8_t attribute);

    TScreenSnapshot Snapshot() const;
    // Lines the shown page scrolled off its top, oldest first (the last thousand).
    const std::deque<TScreenRow>& ScrolledOff() const { return scrolledOff_; }
    // Whether text was put on the screen other than as a teletype writes it (functions 09h, 0Ah,
    // 13h); writes straight into video memory are counted by the machine.
    bool DrawnDirectly() const { return drawnDirectly_; }
    void NoteDrawnDirectly() { drawnDirectly_ = true; }

private:
    uint32_t CellAddress(int page, int row, int column) const;
    void NewLine(int page, int& row);

    TDosMemory& memory_;
    std::deque<TScreenRow> scrolledOff_;
    bool drawnDirectly_ = false;
};

} // namespace korvel
