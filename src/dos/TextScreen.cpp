#include "TextScreen.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace korvel {

namespace {

// The BIOS data area's video fields (offsets in segment 0040h).
constexpr uint16_t VideoModeField = 0x49;
constexpr uint16_t ColumnsField = 0x4A;
constexpr uint16_t PageSizeField = 0x4C;
constexpr uint16_t PageStartField = 0x4E;
constexpr uint16_t CursorsField = 0x50;     // column and row of each page
constexpr uint16_t CursorShapeField = 0x60; // end line, then start line
constexpr uint16_t ActivePageField = 0x62;
constexpr uint16_t CrtPortField = 0x63;
constexpr uint16_t RowsField = 0x84;        // rows less one
constexpr uint16_t CharacterHeightField = 0x85;

constexpr uint16_t PageSize = 0x1000;
constexpr size_t ScrolledOffLimit = 1000;

uint32_t Bios(uint16_t field) { return Linear(BiosDataSegment, field); }

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

} // namespace

TTextScreen::TTextScreen(TDosMemory& memory) : memory_(memory) {}

void TTextScreen::SetTextMode(bool clear) {
    memory_.SetByte(Bios(VideoModeField), 3);
    memory_.SetWord(Bios(ColumnsField), ScreenColumns);
    memory_.SetWord(Bios(PageSizeField), PageSize);
    memory_.SetWord(Bios(PageStartField), 0);
    memory_.SetByte(Bios(ActivePageField), 0);
    memory_.SetWord(Bios(CrtPortField), 0x3D4);
    memory_.SetByte(Bios(RowsField), ScreenRows - 1);
    memory_.SetWord(Bios(CharacterHeightField), 16);
    SetCursorShape(0x0607);
    for (int page = 0; page < ScreenPages; ++page) SetCursor(page, 0, 0);
    if (!clear) return;
    for (int page = 0; page < ScreenPages; ++page) {
        for (int row = 0; row < ScreenRows; ++row) {
            for (int column = 0; column < ScreenColumns; ++column) SetCell(page, row, column, TScreenCell{});
        }
    }
    scrolledOff_.clear();
}

int TTextScreen::ActivePage() const { return memory_.Byte(Bios(ActivePageField)) % ScreenPages; }

void TTextScreen::SelectPage(int page) {
    page = Clamp(page, 0, ScreenPages - 1);
    memory_.SetByte(Bios(ActivePageField), static_cast<uint8_t>(page));
    memory_.SetWord(Bios(PageStartField), static_cast<uint16_t>(page * PageSize));
}

std::pair<int, int> TTextScreen::Cursor(int page) const {
    const uint32_t field = Bios(static_cast<uint16_t>(CursorsField + 2 * (page % ScreenPages)));
    return {Clamp(memory_.Byte(field + 1), 0, ScreenRows - 1), Clamp(memory_.Byte(field), 0, ScreenColumns - 1)};
}

void TTextScreen::SetCursor(int page, int row, int column) {
    const uint32_t field = Bios(static_cast<uint16_t>(CursorsField + 2 * (page % ScreenPages)));
    memory_.SetByte(field, static_cast<uint8_t>(Clamp(column, 0, ScreenColumns - 1)));
    memory_.SetByte(field + 1, static_cast<uint8_t>(Clamp(row, 0, ScreenRows - 1)));
}

uint16_t TTextScreen::CursorShape() const {
    return static_cast<uint16_t>((memory_.Byte(Bios(CursorShapeField + 1)) << 8) | memory_.Byte(Bios(CursorShapeField)));
}

void TTextScreen::SetCursorShape(uint16_t shape) {
    memory_.SetByte(Bios(CursorShapeField), static_cast<uint8_t>(shape & 0xFF));
    memory_.SetByte(Bios(CursorShapeField + 1), static_cast<uint8_t>(shape >> 8));
}

uint32_t TTextScreen::CellAddress(int page, int row, int column) const {
    return Linear(VideoSegment, static_cast<uint16_t>((page % ScreenPages) * PageSize + (row * ScreenColumns + column) * 2));
}

TScreenCell TTextScreen::Cell(int page, int row, int column) const {
    const uint32_t address = CellAddress(page, row, column);
    return {memory_.Byte(address), memory_.Byte(address + 1)};
}

void TTextScreen::SetCell(int page, int row, int column, TScreenCell cell) {
    const uint32_t address = CellAddress(page, row, column);
    memory_.SetByte(address, cell.Character);
    memory_.SetByte(address + 1, cell.Attribute);
}

void TTextScreen::NewLine(int page, int& row) {
    if (row < ScreenRows - 1) {
        ++row;
        return;
    }
    // The BIOS gives the new line the attribute found at the cursor.
    const auto [cursorRow, cursorColumn] = Cursor(page);
    Scroll(page, 1, TScreenWindow{}, Cell(page, cursorRow, cursorColumn).Attribute);
}

void TTextScreen::Teletype(uint8_t character, int page, std::optional<uint8_t> attribute) {
    auto [row, column] = Cursor(page);
    switch (character) {
    case 0x07:
        return;
    case 0x08:
        if (column > 0) --column;
        break;
    case 0x0A:
        NewLine(page, row);
        break;
    case 0x0D:
        column = 0;
        break;
    default: {
        TScreenCell cell = Cell(page, row, column);
        cell.Character = character;
        if (attribute) cell.Attribute = *attribute;
        SetCell(page, row, column, cell);
        if (++column == ScreenColumns) {
            column = 0;
            NewLine(page, row);
        }
        break;
    }
    }
    SetCursor(page, row, column);
}

void TTextScreen::WriteAtCursor(int page, uint8_t character, std::optional<uint8_t> attribute, int count) {
    drawnDirectly_ = true;
    const auto [row, column] = Cursor(page);
    // The copies run on to the next lines but stop at the page's end.
    int index = row * ScreenColumns + column;
    for (int i = 0; i < count && index < ScreenRows * ScreenColumns; ++i, ++index) {
        TScreenCell cell = Cell(page, index / ScreenColumns, index % ScreenColumns);
        cell.Character = character;
        if (attribute) cell.Attribute = *attribute;
        SetCell(page, index / ScreenColumns, index % ScreenColumns, cell);
    }
}

void TTextScreen::Scroll(int page, int lines, TScreenWindow window, uint8_t attribute) {
    window.Top = Clamp(window.Top, 0, ScreenRows - 1);
    window.Bottom = Clamp(window.Bottom, 0, ScreenRows - 1);
    window.Left = Clamp(window.Left, 0, ScreenColumns - 1);
    window.Right = Clamp(window.Right, 0, ScreenColumns - 1);
    if (window.Top > window.Bottom || window.Left > window.Right) return;
    const int height = window.Bottom - window.Top + 1;
    if (lines == 0 || lines >= height || -lines >= height) lines = height;
    const bool up = lines > 0;
    const int count = up ? lines : -lines;
    const bool wholePage = window.Top == 0 && window.Left == 0 && window.Bottom == ScreenRows - 1 &&
                           window.Right == ScreenColumns - 1;
    if (up && count < height && wholePage && page == ActivePage()) {
        for (int row = 0; row < count; ++row) {
            TScreenRow saved;
            for (int column = 0; column < ScreenColumns; ++column) saved[column] = Cell(page, row, column);
            scrolledOff_.push_back(saved);
            if (scrolledOff_.size() > ScrolledOffLimit) scrolledOff_.pop_front();
        }
    }
    // Rows of the window move a piece of video memory at a time: a program may print megabytes of
    // line feeds, each of them a scroll.
    const size_t width = static_cast<size_t>(window.Right - window.Left + 1) * 2;
    uint8_t* video = memory_.Data();
    for (int step = 0; step < height; ++step) {
        const int row = up ? window.Top + step : window.Bottom - step;
        const int from = up ? row + count : row - count;
        const uint32_t to = CellAddress(page, row, window.Left);
        if (up ? from > window.Bottom : from < window.Top) {
            for (size_t i = 0; i < width; i += 2) {
                video[to + i] = ' ';
                video[to + i + 1] = attribute;
            }
        } else {
            std::memmove(video + to, video + CellAddress(page, from, window.Left), width);
        }
    }
}

TScreenSnapshot TTextScreen::Snapshot() const {
    TScreenSnapshot snapshot;
    const int page = ActivePage();
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) snapshot.Rows[row][column] = Cell(page, row, column);
    }
    std::tie(snapshot.CursorRow, snapshot.CursorColumn) = Cursor(page);
    const uint16_t shape = CursorShape();
    snapshot.CursorVisible = (shape & 0x2000) == 0;
    return snapshot;
}

} // namespace korvel
