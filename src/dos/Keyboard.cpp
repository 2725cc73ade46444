#include "Keyboard.h"

#include <array>

namespace korvel {

namespace {

// Scan codes of the keys of a US keyboard, by the character they type without Shift and with it.
struct TKeyRow {
    const char* Plain;
    const char* Shifted;
    uint8_t FirstScan;
};

constexpr std::array<TKeyRow, 5> KeyRows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
}};

uint8_t ScanOfPrintable(uint8_t character) {
    for (const TKeyRow& row : KeyRows) {
        for (int i = 0; row.Plain[i] != '\0'; ++i) {
            if (static_cast<uint8_t>(row.Plain[i]) == character || static_cast<uint8_t>(row.Shifted[i]) == character) {
                return static_cast<uint8_t>(row.FirstScan + i);
            }
        }
    }
    return 0;
}

} // namespace

TKey KeyOf(TSpecialKey key) {
    switch (key) {
    case TSpecialKey::Up: return {0, 0x48};
    case TSpecialKey::Down: return {0, 0x50};
    case TSpecialKey::Left: return {0, 0x4B};
    case TSpecialKey::Right: return {0, 0x4D};
    case TSpecialKey::Home: return {0, 0x47};
    case TSpecialKey::End: return {0, 0x4F};
    case TSpecialKey::PageUp: return {0, 0x49};
    case TSpecialKey::PageDown: return {0, 0x51};
    case TSpecialKey::Insert: return {0, 0x52};
    case TSpecialKey::Delete: return {0, 0x53};
    case TSpecialKey::F11: return {0, 0x85};
    case TSpecialKey::F12: return {0, 0x86};
    default: break;
    }
    // F1 to F10 have consecutive scan codes.
    return {0, static_cast<uint8_t>(0x3B + (static_cast<int>(key) - static_cast<int>(TSpecialKey::F1)))};
}

TKey KeyOfCharacter(uint8_t character) {
    switch (character) {
    case 0x08: return {character, 0x0E}; // Backspace
    case 0x09: return {character, 0x0F}; // Tab
    case 0x0D: return {character, 0x1C}; // Enter
    case 0x1B: return {character, 0x01}; // Esc
    default: break;
    }
    if (character >= 1 && character <= 26) {
        // Ctrl+letter gives the letter's key.
        return {character, ScanOfPrintable(static_cast<uint8_t>('a' + character - 1))};
    }
    return {character, ScanOfPrintable(character)};
}

void TKeyboard::Type(TKey key) {
    {
        const std::lock_guard lock(mutex_);
        keys_.push_back(key);
    }
    changed_.notify_all();
}

void TKeyboard::TypeText(std::string_view bytes) {
    {
        const std::lock_guard lock(mutex_);
        for (const char c : bytes) keys_.push_back(KeyOfCharacter(static_cast<uint8_t>(c)));
    }
    changed_.notify_all();
}

void TKeyboard::EndInput() {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

void TKeyboard::Wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

std::optional<TKey> TKeyboard::Peek() const {
    const std::lock_guard lock(mutex_);
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

std::optional<TKey> TKeyboard::Take() {
    const std::lock_guard lock(mutex_);
    if (keys_.empty()) return std::nullopt;
    const TKey key = keys_.front();
    keys_.pop_front();
    return key;
}

size_t TKeyboard::Count() const {
    const std::lock_guard lock(mutex_);
    return keys_.size();
}

bool TKeyboard::Ended() const {
    const std::lock_guard lock(mutex_);
    return ended_;
}

void TKeyboard::Clear() {
    const std::lock_guard lock(mutex_);
    keys_.clear();
}

void TKeyboard::WaitForKey(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return !keys_.empty() || ended_ || woken_; });
    woken_ = false;
}

} // namespace korvel
