#include "OutputBuffer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace korvel {

TOutputBuffer::TOutputBuffer(int fd, bool passEachLine) : fd_(fd), passEachLine_(passEachLine) {
    MakeRoom(0);
}

TOutputBuffer::~TOutputBuffer() {
    Flush();
}

void TOutputBuffer::MakeRoom(size_t count) {
    size_t used = static_cast<size_t>(cursor_ - bytes_.get());
    if (fd_ >= 0 && used > 0) {
        Drain();
        used = 0;
        if (count <= capacity_) return;
    }
    // For a file, room for a whole drain's worth and for the largest piece asked for at once: a
    // large page. In memory, twice what is kept, from a size that a listed piece often fits in:
    // the pieces of a listing are many, and memory touched for the first time costs.
    size_t capacity = fd_ >= 0 ? std::max(2 * DrainSize, DrainSize + count)
                               : std::max(size_t{1} << 16, 2 * (used + count));
    TLargeMemory bytes = AllocateLarge(capacity);
    if (used > 0) std::memcpy(bytes.get(), bytes_.get(), used);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
    cursor_ = bytes_.get() + used;
    end_ = bytes_.get() + capacity;
    drainMark_ = fd_ >= 0 ? bytes_.get() + DrainSize : end_;
}

void TOutputBuffer::Drain() {
    if (fd_ < 0) return;
    WriteOut({bytes_.get(), static_cast<size_t>(cursor_ - bytes_.get())});
    cursor_ = bytes_.get();
}

void TOutputBuffer::WriteOut(std::string_view bytes) {
    while (errorNumber_ == 0 && !bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno != EINTR) errorNumber_ = errno;
        } else {
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }
    // After a failure the rest is dropped: the caller learns of it from Flush().
}

void TOutputBuffer::Write(std::string_view block) {
    if (fd_ < 0 || block.size() < DirectSize) {
        Append(block);
        return;
    }
    Drain();
    WriteOut(block);
}

bool TOutputBuffer::Flush() {
    Drain();
    return errorNumber_ == 0;
}

} // namespace korvel
