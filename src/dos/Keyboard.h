// The machine's keyboard: a queue of keys that any thread may type into and the machine's thread
// reads, as the BIOS keyboard buffer. When standard input is a stream (a file or a pipe), its
// bytes come through the same queue, one key a byte. The input can end (a file read to its end);
// a program that then waits for a key is ended instead of waiting forever.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>

namespace korvel {

// A key as the BIOS hands it out: the character (a byte of code page 866) and the scan code. Keys
// without a character (arrows, F1) have character 00h.
struct TKey {
    uint8_t Character = 0;
    uint8_t Scan = 0;
    bool operator==(const TKey&) const = default;
};

enum class TSpecialKey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

TKey KeyOf(TSpecialKey key);
// The key a US keyboard types a character with: Enter for 0Dh, Esc for 1Bh, 'A' for 'a' and 'A'.
// Characters no key of it gives (Cyrillic letters) come with scan code 0.
TKey KeyOfCharacter(uint8_t character);

class TKeyboard {
public:
    // --- Any thread ------------------------------------------------------------------------
    void Type(TKey key);
    // One key a byte.
    void TypeText(std::string_view bytes);
    // No key comes after those queued now.
    void EndInput();
    // Wakes a thread in WaitForKey (the machine is asked to stop).
    void Wake();

    // --- The machine's thread ----------------------------------------------------------------
    std::optional<TKey> Peek() const;
    std::optional<TKey> Take();
    size_t Count() const;
    bool Ended() const;
    // Empties the queue (a program flushing the buffer); the end of input stays.
    void Clear();
    // Returns when a key is queued, the input has ended, Wake was called or `timeout` passed.
    void WaitForKey(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TKey> keys_;
    bool ended_ = false;
    bool woken_ = false;
};

} // namespace korvel
