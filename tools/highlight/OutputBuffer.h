// Output that goes to a file descriptor through one large buffer, with room asked for before it is
// written, so that a listing of hundreds of megabytes costs few system calls and no per-piece
// bookkeeping. A terminal gets each line as soon as it is complete.
#pragma once

#include "LargeBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace korvel {

class TOutputBuffer {
public:
    // Writes to `fd`; with `passEachLine` (for a terminal) every LineEnded() passes the output on.
    TOutputBuffer(int fd, bool passEachLine);
    // Keeps everything in memory, for Text().
    TOutputBuffer() : TOutputBuffer(-1, false) {}
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;
    // Passes on what is left; a caller that cares about errors calls Flush() first.
    ~TOutputBuffer();

    // Where the next `count` bytes go; Advance(end) then takes what was written up to `end`.
    char* Room(size_t count) {
        if (static_cast<size_t>(end_ - cursor_) < count) [[unlikely]] MakeRoom(count);
        return cursor_;
    }
    void Advance(char* end) { cursor_ = end; }

    void Append(std::string_view bytes) {
        const size_t size = bytes.size();
        char* at = Room(std::max<size_t>(size, 32));
        // Most pieces are short: two overlapping moves of a fixed size cost less than a call.
        if (size > 32) [[unlikely]] {
            std::memcpy(at, bytes.data(), size);
        } else if (size >= 16) {
            CopyEnds<TBytes16>(at, bytes.data(), size);
        } else if (size >= 8) {
            CopyEnds<uint64_t>(at, bytes.data(), size);
        } else if (size >= 4) {
            CopyEnds<uint32_t>(at, bytes.data(), size);
        } else if (size >= 2) {
            CopyEnds<uint16_t>(at, bytes.data(), size);
        } else if (size == 1) {
            *at = bytes[0];
        }
        cursor_ = at + size;
    }
    void Append(char c) { *Room(1) = c; ++cursor_; }
    // For large blocks: passes on what is buffered, then the block itself, without copying it.
    void Write(std::string_view block);

    // A line of output is complete.
    void LineEnded() {
        if (passEachLine_ || cursor_ >= drainMark_) Drain();
    }

    // Passes everything on; false once any write has failed, and then ErrorNumber() says why.
    bool Flush();
    // What a buffer without a file holds, and emptying it for reuse (its memory stays).
    std::string_view Text() const { return {bytes_.get(), static_cast<size_t>(cursor_ - bytes_.get())}; }
    void Clear() { cursor_ = bytes_.get(); }
    int ErrorNumber() const { return errorNumber_; }

private:
    static constexpr size_t DrainSize = size_t{1} << 20;
    // A block this large is passed on as it is rather than copied.
    static constexpr size_t DirectSize = size_t{1} << 16;

    struct TBytes16 {
        char Bytes[16];
    };
    // `size` bytes, at least one word and at most two, as a word from each end.
    template <typename TWord>
    static void CopyEnds(char* to, const char* from, size_t size) {
        TWord head;
        TWord tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
    }
    void MakeRoom(size_t count);
    void Drain();
    void WriteOut(std::string_view bytes);

    int fd_;
    bool passEachLine_;
    int errorNumber_ = 0;
    size_t capacity_ = 0;
    TLargeMemory bytes_;
    char* cursor_ = nullptr;
    char* drainMark_ = nullptr;
    char* end_ = nullptr;
};

// Writes the decimal digits of `number` at `out` and answers the end: room for twenty bytes is
// needed.
inline char* WriteDecimal(char* out, uint64_t number) {
    static constexpr char Pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Offsets and lengths in a line are mostly below a hundred.
    if (number < 10) {
        *out = static_cast<char>('0' + number);
        return out + 1;
    }
    if (number < 100) {
        std::memcpy(out, Pairs + number * 2, 2);
        return out + 2;
    }
    size_t digits = 3;
    for (uint64_t rest = number; rest >= 1000; rest /= 10) ++digits;
    char* at = out + digits;
    while (number >= 100) {
        at -= 2;
        std::memcpy(at, Pairs + (number % 100) * 2, 2);
        number /= 100;
    }
    if (number >= 10) {
        std::memcpy(at - 2, Pairs + number * 2, 2);
    } else {
        at[-1] = static_cast<char>('0' + number);
    }
    return out + digits;
}

} // namespace korvel
