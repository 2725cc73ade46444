// DOS's character input and output (INT 21h functions 01h to 0Ch) and reading and writing
// through handles: the console device (keys typed into the machine, the screen), the host's
// streams, and disk files.
#include "MachineState.h"

#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t Backspace = 0x08;
constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t EndOfFileMark = 0x1A; // what DOS's character input gives at the end of a file
constexpr size_t ConsoleLineRoom = 128;

enum class TCharacterRead { Got, Wait, EndOfInput };

bool IsConsole(const TMachineState& m, uint16_t handle) {
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(handle);
    return file && file->Kind == TDeviceKind::Console;
}

// A character of a key typed into the machine; an extended key (an arrow, F1) gives 00h, then its
// scan code at the next read.
TCharacterRead ReadKey(TMachineState& m, uint8_t& character) {
    if (m.PendingScan) {
        character = *m.PendingScan;
        m.PendingScan.reset();
        return TCharacterRead::Got;
    }
    const std::optional<TKey> key = m.Keyboard.Take();
    if (!key) return m.Keyboard.Ended() ? TCharacterRead::EndOfInput : TCharacterRead::Wait;
    character = key->Character;
    if (character == 0) m.PendingScan = key->Scan;
    return TCharacterRead::Got;
}

// A character from standard input, wherever handle 0 leads.
TCharacterRead ReadStandardCharacter(TMachineState& m, uint8_t& character) {
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(0);
    if (!file) return TCharacterRead::EndOfInput;
    switch (file->Kind) {
    case TDeviceKind::Console:
        return ReadKey(m, character);
    case TDeviceKind::InputStream: {
        const std::optional<TKey> key = m.Keyboard.Take();
        if (!key) return m.Keyboard.Ended() ? TCharacterRead::EndOfInput : TCharacterRead::Wait;
        character = key->Character;
        return TCharacterRead::Got;
    }
    case TDeviceKind::DiskFile: {
        std::string byte;
        if (ReadDiskFile(*file, 1, byte).Value == 0) return TCharacterRead::EndOfInput;
        character = static_cast<uint8_t>(byte[0]);
        return TCharacterRead::Got;
    }
    default:
        return TCharacterRead::EndOfInput;
    }
}

bool BreakIsDefault(const TMachineState& m) { return m.VectorIsDefault(0x23); }

// DOS looks for Ctrl+C typed at the console while it prints, so that a program that prints
// without end can be broken off.
bool CtrlCTyped(TMachineState& m) {
    if (!IsConsole(m, 0) || !BreakIsDefault(m)) return false;
    const std::optional<TKey> key = m.Keyboard.Peek();
    if (!key || key->Character != CtrlC) return false;
    m.Keyboard.Take();
    return true;
}

// A character for functions 01h, 07h and 08h: the end of a stream reads as the end-of-file mark;
// a console whose keys have ended can give none, and the program ends.
TServiceResult ReadCharacter(TMachineState& m, bool checkBreak, uint8_t& character) {
    switch (ReadStandardCharacter(m, character)) {
    case TCharacterRead::Wait:
        return TServiceResult::WaitForKey;
    case TCharacterRead::EndOfInput:
        if (IsConsole(m, 0)) return m.End(TEndReason::InputEnded);
        character = EndOfFileMark;
        return TServiceResult::Done;
    case TCharacterRead::Got:
        break;
    }
    if (checkBreak && character == CtrlC && IsConsole(m, 0) && BreakIsDefault(m)) return m.End(TEndReason::CtrlC);
    return TServiceResult::Done;
}

// Typing a line as DOS lets one type it: Backspace takes back, Enter ends, a full line beeps.
// `fromConsole` reads the keyboard and echoes onto the screen (the console device); otherwise the
// line comes from standard input and its echo goes to standard output (function 0Ah). `room`
// counts the CR. The line survives the waits for its keys in m.Line.
TServiceResult TypeLine(TMachineState& m, size_t room, bool fromConsole, std::string& line) {
    const auto echo = [&](std::string_view bytes) {
        if (fromConsole) {
            ConsoleWrite(m, bytes);
        } else {
            WriteHandle(m, 1, bytes);
        }
    };
    const bool console = fromConsole || IsConsole(m, 0);
    if (!m.Line.Active) {
        m.Line.Active = true;
        m.Line.Text.clear();
    }
    for (;;) {
        uint8_t c = 0;
        switch (fromConsole ? ReadKey(m, c) : ReadStandardCharacter(m, c)) {
        case TCharacterRead::Wait:
            return TServiceResult::WaitForKey;
        case TCharacterRead::EndOfInput:
            if (console) {
                m.Line.Active = false;
                return m.End(TEndReason::InputEnded);
            }
            c = CarriageReturn; // the end of a file ends the line
            break;
        case TCharacterRead::Got:
            break;
        }
        if (console && c == CtrlC && BreakIsDefault(m)) {
            m.Line.Active = false;
            return m.End(TEndReason::CtrlC);
        }
        if (console && c == 0) {
            m.PendingScan.reset(); // DOS's editing keys (F1, F3, arrows) are not offered
            continue;
        }
        if (c == CarriageReturn) {
            echo("\r");
            line = m.Line.Text;
            m.Line.Active = false;
            return TServiceResult::Done;
        }
        if (c == Backspace) {
            if (!m.Line.Text.empty()) {
                m.Line.Text.pop_back();
                echo("\b \b");
            }
            continue;
        }
        if (m.Line.Text.size() + 1 >= room) {
            echo("\a");
            continue;
        }
        m.Line.Text += static_cast<char>(c);
        echo(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
}

TServiceResult BufferedInput(TMachineState& m, TRegisters& r) {
    const uint8_t room = m.Memory.Byte(Linear(r.Ds, r.Dx()));
    if (room == 0) return TServiceResult::Done;
    std::string line;
    const TServiceResult result = TypeLine(m, room, false, line);
    if (result != TServiceResult::Done) return result;
    m.Memory.SetByte(Linear(r.Ds, static_cast<uint16_t>(r.Dx() + 1)), static_cast<uint8_t>(line.size()));
    m.Memory.WriteInSegment(r.Ds, static_cast<uint16_t>(r.Dx() + 2), line + "\r");
    return TServiceResult::Done;
}

bool InputAvailable(TMachineState& m) {
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(0);
    if (!file) return false;
    switch (file->Kind) {
    case TDeviceKind::Console: return m.PendingScan || m.Keyboard.Count() > 0;
    case TDeviceKind::InputStream: return m.Keyboard.Count() > 0;
    case TDeviceKind::DiskFile: {
        struct stat info {};
        const off_t position = ::lseek(file->Descriptor.get(), 0, SEEK_CUR);
        return ::fstat(file->Descriptor.get(), &info) == 0 && position >= 0 && position < info.st_size;
    }
    default: return false;
    }
}

TServiceResult PrintString(TMachineState& m, TRegisters& r) {
    std::string text;
    for (uint32_t i = 0;; ++i) {
        if (i > 0xFFFF) return m.End(TEndReason::UnterminatedString);
        const uint8_t c = m.Memory.Byte(Linear(r.Ds, static_cast<uint16_t>(r.Dx() + i)));
        if (c == '$') break;
        text += static_cast<char>(c);
    }
    WriteHandle(m, 1, text);
    r.SetAl('$');
    return TServiceResult::Done;
}

} // namespace

void ConsoleWrite(TMachineState& m, std::string_view bytes) {
    const int page = m.Screen.ActivePage();
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == 0x07) {
            m.Console.Beep();
            continue;
        }
        if (byte == 0x09) {
            int column = m.Screen.Cursor(page).second;
            do {
                m.Screen.Teletype(' ', page);
                shown += ' ';
            } while (++column % 8 != 0);
            continue;
        }
        m.Screen.Teletype(byte, page);
        shown += c;
    }
    if (!shown.empty()) m.Console.Teletype(shown);
}

TFileResult WriteHandle(TMachineState& m, uint16_t handle, std::string_view bytes) {
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(handle);
    if (!file) return {TDosError::InvalidHandle};
    const TFileResult written{TDosError::None, static_cast<uint32_t>(bytes.size())};
    switch (file->Kind) {
    case TDeviceKind::Console: ConsoleWrite(m, bytes); return written;
    case TDeviceKind::OutputStream: m.Console.WriteStream(TStandardStream::Output, bytes); return written;
    case TDeviceKind::ErrorStream: m.Console.WriteStream(TStandardStream::Error, bytes); return written;
    case TDeviceKind::Null: return written;
    case TDeviceKind::InputStream: return {TDosError::AccessDenied};
    case TDeviceKind::DiskFile: return WriteDiskFile(*file, bytes);
    }
    return {TDosError::InvalidHandle};
}

TServiceResult ReadHandle(TMachineState& m, uint16_t handle, size_t size, std::string& bytes, TFileResult& result) {
    const std::shared_ptr<TOpenFile> file = m.Handles.Get(handle);
    bytes.clear();
    result = {};
    if (!file) {
        result.Error = TDosError::InvalidHandle;
        return TServiceResult::Done;
    }
    switch (file->Kind) {
    case TDeviceKind::Console:
        // The console device hands out a typed line with its CR LF, in as many reads as asked.
        if (size == 0) return TServiceResult::Done;
        if (m.ConsoleLine.empty()) {
            std::string line;
            const TServiceResult typed = TypeLine(m, ConsoleLineRoom, true, line);
            if (typed != TServiceResult::Done) return typed;
            ConsoleWrite(m, "\n");
            m.ConsoleLine = line + "\r\n";
        }
        bytes = m.ConsoleLine.substr(0, size);
        m.ConsoleLine.erase(0, bytes.size());
        break;
    case TDeviceKind::InputStream:
        // A file read gives all it asks for unless the file ends first.
        if (m.Keyboard.Count() < size && !m.Keyboard.Ended()) return TServiceResult::WaitForKey;
        while (bytes.size() < size) {
            const std::optional<TKey> key = m.Keyboard.Take();
            if (!key) break;
            bytes += static_cast<char>(key->Character);
        }
        break;
    case TDeviceKind::DiskFile:
        result = ReadDiskFile(*file, size, bytes);
        return TServiceResult::Done;
    case TDeviceKind::Null:
        break;
    case TDeviceKind::OutputStream:
    case TDeviceKind::ErrorStream:
        result.Error = TDosError::AccessDenied;
        return TServiceResult::Done;
    }
    result.Value = static_cast<uint32_t>(bytes.size());
    return TServiceResult::Done;
}

TServiceResult DosCharacterFunction(TMachineState& m, TRegisters& r) {
    uint8_t c = 0;
    switch (r.Ah()) {
    case 0x01: {
        const TServiceResult result = ReadCharacter(m, true, c);
        if (result != TServiceResult::Done) return result;
        r.SetAl(c);
        WriteHandle(m, 1, std::string(1, static_cast<char>(c)));
        return TServiceResult::Done;
    }
    case 0x02:
        if (CtrlCTyped(m)) return m.End(TEndReason::CtrlC);
        WriteHandle(m, 1, std::string(1, static_cast<char>(r.Dl())));
        r.SetAl(r.Dl());
        return TServiceResult::Done;
    case 0x06:
        if (r.Dl() != 0xFF) {
            WriteHandle(m, 1, std::string(1, static_cast<char>(r.Dl())));
            r.SetAl(r.Dl());
        } else if (ReadStandardCharacter(m, c) == TCharacterRead::Got) {
            r.SetAl(c);
            r.SetFlag(FlagZero, false);
        } else {
            r.SetAl(0);
            r.SetFlag(FlagZero, true);
        }
        return TServiceResult::Done;
    case 0x07:
    case 0x08: {
        const TServiceResult result = ReadCharacter(m, r.Ah() == 0x08, c);
        if (result == TServiceResult::Done) r.SetAl(c);
        return result;
    }
    case 0x09:
        if (CtrlCTyped(m)) return m.End(TEndReason::CtrlC);
        return PrintString(m, r);
    case 0x0A:
        return BufferedInput(m, r);
    case 0x0B:
        if (CtrlCTyped(m)) return m.End(TEndReason::CtrlC);
        r.SetAl(InputAvailable(m) ? 0xFF : 0x00);
        return TServiceResult::Done;
    case 0x0C: {
        const uint8_t function = r.Al();
        // The flush happens once, not again each time the function waits for its key.
        if (!m.FlushDone && IsConsole(m, 0)) {
            m.Keyboard.Clear();
            m.PendingScan.reset();
        }
        if (function != 0x01 && function != 0x06 && function != 0x07 && function != 0x08 && function != 0x0A) {
            r.SetAl(0);
            return TServiceResult::Done;
        }
        TRegisters call = r;
        call.SetAh(function);
        const TServiceResult result = DosCharacterFunction(m, call);
        m.FlushDone = result == TServiceResult::WaitForKey;
        if (result == TServiceResult::Done) {
            r = call;
            r.SetAh(0x0C);
        }
        return result;
    }
    default:
        return m.EndUnsupported(0x21, r.Ah());
    }
}

} // namespace korvel
