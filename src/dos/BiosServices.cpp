// The BIOS services a DOS program calls directly: INT 10h in colour text mode, INT 16h (the
// keyboard) and INT 1Ah (the clock).
#include "MachineState.h"

#include <ctime>

namespace korvel {

namespace {

uint8_t Bcd(int value) { return static_cast<uint8_t>(((value / 10) << 4) | (value % 10)); }

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    return local;
}

// Function 13h: CX characters from ES:BP (with their attributes when AL bit 1 is set) written as
// a teletype writes them, from row DH and column DL.
void WriteString(TMachineState& m, const TRegisters& r) {
    const int page = r.Bh() % ScreenPages;
    const auto saved = m.Screen.Cursor(page);
    m.Screen.SetCursor(page, r.Dh(), r.Dl());
    const bool withAttributes = (r.Al() & 0x02) != 0;
    uint16_t offset = r.Bp();
    for (uint16_t i = 0; i < r.Cx(); ++i) {
        const uint8_t character = m.Memory.Byte(Linear(r.Es, offset++));
        uint8_t attribute = r.Bl();
        if (withAttributes) attribute = m.Memory.Byte(Linear(r.Es, offset++));
        if (character == 0x07) {
            m.Console.Beep();
            continue;
        }
        m.Screen.Teletype(character, page, attribute);
    }
    m.Screen.NoteDrawnDirectly();
    if ((r.Al() & 0x01) == 0) m.Screen.SetCursor(page, saved.first, saved.second);
}

TServiceResult SetMode(TMachineState& m, TRegisters& r) {
    const uint8_t mode = r.Al() & 0x7F;
    // Modes 2 and 3 are the 80x25 text this screen shows; the rest would look wrong here.
    if (mode != 0x02 && mode != 0x03) {
        m.EndingAt(TEndReason::VideoMode).Function = mode;
        return TServiceResult::Ended;
    }
    m.Screen.SetTextMode((r.Al() & 0x80) == 0);
    r.SetAl(0x30);
    return TServiceResult::Done;
}

} // namespace

TServiceResult VideoService(TMachineState& m, TRegisters& r) {
    TTextScreen& screen = m.Screen;
    const int page = r.Bh() % ScreenPages;
    switch (r.Ah()) {
    case 0x00:
        return SetMode(m, r);
    case 0x01:
        screen.SetCursorShape(r.Cx());
        break;
    case 0x02:
        screen.SetCursor(page, r.Dh(), r.Dl());
        break;
    case 0x03: {
        const auto [row, column] = screen.Cursor(page);
        r.SetDh(static_cast<uint8_t>(row));
        r.SetDl(static_cast<uint8_t>(column));
        r.SetCx(screen.CursorShape());
        break;
    }
    case 0x05:
        screen.SelectPage(r.Al());
        break;
    case 0x06:
    case 0x07: {
        const int lines = r.Ah() == 0x06 ? r.Al() : -static_cast<int>(r.Al());
        screen.Scroll(screen.ActivePage(), r.Al() == 0 ? 0 : lines, TScreenWindow{r.Ch(), r.Cl(), r.Dh(), r.Dl()}, r.Bh());
        break;
    }
    case 0x08: {
        const auto [row, column] = screen.Cursor(page);
        const TScreenCell cell = screen.Cell(page, row, column);
        r.SetAl(cell.Character);
        r.SetAh(cell.Attribute);
        break;
    }
    case 0x09:
        screen.WriteAtCursor(page, r.Al(), r.Bl(), r.Cx());
        break;
    case 0x0A:
        screen.WriteAtCursor(page, r.Al(), std::nullopt, r.Cx());
        break;
    case 0x0E:
        if (r.Al() == 0x07) {
            m.Console.Beep();
        } else {
            screen.Teletype(r.Al(), screen.ActivePage());
            const char character = static_cast<char>(r.Al());
            m.Console.Teletype(std::string_view(&character, 1));
        }
        break;
    case 0x0F:
        r.SetAl(0x03);
        r.SetAh(ScreenColumns);
        r.SetBh(static_cast<uint8_t>(screen.ActivePage()));
        break;
    case 0x13:
        WriteString(m, r);
        break;
    default:
        return m.EndUnsupported(0x10, r.Ah());
    }
    return TServiceResult::Done;
}

TServiceResult KeyboardService(TMachineState& m, TRegisters& r) {
    switch (r.Ah()) {
    case 0x00:
    case 0x10: {
        const std::optional<TKey> key = m.Keyboard.Take();
        if (!key) return m.Keyboard.Ended() ? m.End(TEndReason::InputEnded) : TServiceResult::WaitForKey;
        r.SetAx(static_cast<uint16_t>((key->Scan << 8) | key->Character));
        return TServiceResult::Done;
    }
    case 0x01:
    case 0x11: {
        const std::optional<TKey> key = m.Keyboard.Peek();
        r.SetFlag(FlagZero, !key);
        if (key) r.SetAx(static_cast<uint16_t>((key->Scan << 8) | key->Character));
        return TServiceResult::Done;
    }
    case 0x02:
    case 0x12: // no Shift, Ctrl or Alt held: keys come as characters
        r.SetAx(0);
        return TServiceResult::Done;
    default:
        return m.EndUnsupported(0x16, r.Ah());
    }
}

TServiceResult ClockService(TMachineState& m, TRegisters& r) {
    switch (r.Ah()) {
    case 0x00: {
        m.UpdateTickCount();
        const uint32_t ticks = m.Memory.Dword(Linear(BiosDataSegment, 0x6C));
        r.SetCx(static_cast<uint16_t>(ticks >> 16));
        r.SetDx(static_cast<uint16_t>(ticks));
        r.SetAl(m.Memory.Byte(Linear(BiosDataSegment, 0x70)));
        m.Memory.SetByte(Linear(BiosDataSegment, 0x70), 0);
        return TServiceResult::Done;
    }
    case 0x02: {
        const std::tm now = LocalNow();
        r.SetCh(Bcd(now.tm_hour));
        r.SetCl(Bcd(now.tm_min));
        r.SetDh(Bcd(now.tm_sec));
        r.SetDl(0);
        Succeed(r);
        return TServiceResult::Done;
    }
    case 0x04: {
        const std::tm now = LocalNow();
        const int year = now.tm_year + 1900;
        r.SetCh(Bcd(year / 100));
        r.SetCl(Bcd(year % 100));
        r.SetDh(Bcd(now.tm_mon + 1));
        r.SetDl(Bcd(now.tm_mday));
        Succeed(r);
        return TServiceResult::Done;
    }
    default:
        return m.EndUnsupported(0x1A, r.Ah());
    }
}

} // namespace korvel
