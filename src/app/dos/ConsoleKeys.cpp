/*
 * Turns Qt key events and pasted text into DOS keys, each a character byte and a scan code.
 * PressedKeyOf records the key, modifiers and text, and on X and Wayland the physical scan code.
 * DosKeysOf tries, in order, the table of keys without characters, the control-key table, Ctrl
 * with a letter, and last the event's text encoded in code page 866. DosKeysOfText turns pasted
 * text into keys character by character, with no physical scan codes.
 */
#include "ConsoleKeys.h"

#include "TextCodec.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <optional>

namespace korvel {

namespace {

// Keys without a character: their plain key, and the scan codes the BIOS gives with Shift and
// with Ctrl.
struct TSpecialRow {
    int Key;
    TSpecialKey Special;
    uint8_t ShiftScan;
    uint8_t CtrlScan;
};

// ShiftScan and CtrlScan replace the scan code KeyOf gives the plain key; with neither modifier
// the plain key is used as is.
constexpr std::array<TSpecialRow, 22> SpecialRows{{
    {Qt::Key_Up, TSpecialKey::Up, 0x48, 0x8D},
    {Qt::Key_Down, TSpecialKey::Down, 0x50, 0x91},
    {Qt::Key_Left, TSpecialKey::Left, 0x4B, 0x73},
    {Qt::Key_Right, TSpecialKey::Right, 0x4D, 0x74},
    {Qt::Key_Home, TSpecialKey::Home, 0x47, 0x77},
    {Qt::Key_End, TSpecialKey::End, 0x4F, 0x75},
    {Qt::Key_PageUp, TSpecialKey::PageUp, 0x49, 0x84},
    {Qt::Key_PageDown, TSpecialKey::PageDown, 0x51, 0x76},
    {Qt::Key_Insert, TSpecialKey::Insert, 0x52, 0x92},
    {Qt::Key_Delete, TSpecialKey::Delete, 0x53, 0x93},
    {Qt::Key_F1, TSpecialKey::F1, 0x54, 0x5E},
    {Qt::Key_F2, TSpecialKey::F2, 0x55, 0x5F},
    {Qt::Key_F3, TSpecialKey::F3, 0x56, 0x60},
    {Qt::Key_F4, TSpecialKey::F4, 0x57, 0x61},
    {Qt::Key_F5, TSpecialKey::F5, 0x58, 0x62},
    {Qt::Key_F6, TSpecialKey::F6, 0x59, 0x63},
    {Qt::Key_F7, TSpecialKey::F7, 0x5A, 0x64},
    {Qt::Key_F8, TSpecialKey::F8, 0x5B, 0x65},
    {Qt::Key_F9, TSpecialKey::F9, 0x5C, 0x66},
    {Qt::Key_F10, TSpecialKey::F10, 0x5D, 0x67},
    {Qt::Key_F11, TSpecialKey::F11, 0x87, 0x89},
    {Qt::Key_F12, TSpecialKey::F12, 0x88, 0x8A},
}};

// The keys that type control characters, plain and with Ctrl.
struct TControlRow {
    int Key;
    uint8_t Character;
    uint8_t CtrlCharacter;
    uint8_t Scan;
};

// Character is typed without Ctrl and CtrlCharacter with it, both with the same Scan; Return and
// Enter give the same pair.
constexpr std::array<TControlRow, 6> ControlRows{{
    {Qt::Key_Return, 0x0D, 0x0A, 0x1C},
    {Qt::Key_Enter, 0x0D, 0x0A, 0x1C},
    {Qt::Key_Backspace, 0x08, 0x7F, 0x0E},
    {Qt::Key_Tab, 0x09, 0x09, 0x0F},
    {Qt::Key_Backtab, 0x00, 0x00, 0x0F},
    {Qt::Key_Escape, 0x1B, 0x1B, 0x01},
}};

// The first and last scan codes of the main block and the keypad, which Linux's key codes keep.
constexpr quint32 FirstPcScan = 0x01;
// A native code is taken as a PC scan code only when, after the offset is removed, it lies in
// FirstPcScan..LastPcScan: a native 9 gives scan 1, and a native 8 gives none.
constexpr quint32 LastPcScan = 0x53;
// X and Wayland number keys from Linux's key codes plus 8.
constexpr quint32 XKeyCodeOffset = 8;

// The single code page 866 byte for a character, or nothing when it cannot be encoded or encodes
// to more than one byte.
std::optional<uint8_t> Cp866Byte(char32_t character) {
    try {
        const std::string bytes = EncodeExactly(TTextEncoding::Cp866, std::u32string(1, character));
        if (bytes.size() == 1) return static_cast<uint8_t>(bytes[0]);
    } catch (const TUnencodableCharacterError&) {
    }
    return std::nullopt;
}

std::vector<TKey> CharacterKeys(const TPressedKey& key) {
    std::vector<TKey> keys;
    const std::u32string text = key.Text.toStdU32String();
    for (const char32_t character : text) {
        // Control characters in the event's text are dropped here, since their keys come from the
        // tables.
        if (character < 0x20 || character == 0x7F) continue;
        const std::optional<uint8_t> byte = Cp866Byte(character);
        if (!byte) continue;
        TKey dosKey = KeyOfCharacter(*byte);
        // The physical scan code belongs to one key, so it is used only when the event's text is a
        // single character.
        if (text.size() == 1 && key.PhysicalScan != 0) dosKey.Scan = key.PhysicalScan;
        keys.push_back(dosKey);
    }
    return keys;
}

} // namespace

TPressedKey PressedKeyOf(const QKeyEvent& event) {
    TPressedKey key{event.key(), event.modifiers(), event.text(), 0};
    const QString platform = QGuiApplication::platformName();
    const quint32 native = event.nativeScanCode();
    if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
        native >= FirstPcScan + XKeyCodeOffset && native <= LastPcScan + XKeyCodeOffset) {
        key.PhysicalScan = static_cast<uint8_t>(native - XKeyCodeOffset);
    }
    return key;
}

std::vector<TKey> DosKeysOf(const TPressedKey& key) {
    // The keypad flag is ignored, so keypad keys count as their plain keys.
    const Qt::KeyboardModifiers modifiers = key.Modifiers & ~Qt::KeypadModifier;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // Alt, Meta, or Ctrl with Shift give no key, leaving those combinations to the window.
    if (modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier) || (ctrl && shift)) return {};

    for (const TSpecialRow& row : SpecialRows) {
        if (row.Key != key.Key) continue;
        TKey dosKey = KeyOf(row.Special);
        if (shift) dosKey.Scan = row.ShiftScan;
        // Shift and Ctrl are never both set here, so at most one replaces the scan code.
        if (ctrl) dosKey.Scan = row.CtrlScan;
        return {dosKey};
    }
    for (const TControlRow& row : ControlRows) {
        if (row.Key == key.Key) return {{ctrl ? row.CtrlCharacter : row.Character, row.Scan}};
    }
    if (ctrl) {
        // Ctrl with a letter types the letter's control character (Ctrl+C is 03h) on its key.
        if (key.Key < Qt::Key_A || key.Key > Qt::Key_Z) return {};
        const int letter = key.Key - Qt::Key_A;
        return {{static_cast<uint8_t>(letter + 1), KeyOfCharacter(static_cast<uint8_t>('a' + letter)).Scan}};
    }
    return CharacterKeys(key);
}

std::vector<TKey> DosKeysOfText(const QString& text, int& skipped) {
    std::vector<TKey> keys;
    skipped = 0;
    const std::u32string characters = text.toStdU32String();
    for (size_t i = 0; i < characters.size(); ++i) {
        const char32_t character = characters[i];
        if (character == U'\r' || character == U'\n') {
            // CR LF counts as one line end, so it gives a single Enter, not two.
            if (character == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') ++i;
            keys.push_back(KeyOfCharacter(0x0D));
            continue;
        }
        if (character == U'\t') {
            keys.push_back(KeyOfCharacter(0x09));
            continue;
        }
        // Other control characters, and those without a single code page 866 byte, are counted in
        // skipped.
        const std::optional<uint8_t> byte = character < 0x20 || character == 0x7F ? std::nullopt : Cp866Byte(character);
        if (!byte) {
            ++skipped;
            continue;
        }
        keys.push_back(KeyOfCharacter(*byte));
    }
    return keys;
}

} // namespace korvel
