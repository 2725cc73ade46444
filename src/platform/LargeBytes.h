// Bytes of a whole stream held in memory that the system may back with large pages.
// Reading tens of megabytes into ordinary memory costs a page fault every four kilobytes, which
// on some machines takes longer than everything done with the bytes afterwards.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace korvel {

// Memory for large buffers. From a large page's size up, the size is rounded up to whole large
// pages and the system is asked to back it with them: one fault for two megabytes instead of one
// for every four kilobytes.
struct TLargeFree {
    void operator()(char* bytes) const;
};
using TLargeMemory = std::unique_ptr<char[], TLargeFree>;
// At least `capacity` bytes, uninitialised; `capacity` becomes what was allocated. Throws
// std::bad_alloc.
TLargeMemory AllocateLarge(size_t& capacity);

class TLargeBytes {
public:
    TLargeBytes() = default;

    std::string_view View() const { return {bytes_.get(), size_}; }

    // Appends what `fd` gives up to its end, expecting about `expected` bytes in all; false with
    // errno set on a failure, keeping what was read before it.
    bool AppendAll(int fd, size_t expected = 0);

private:
    void Reserve(size_t capacity);

    TLargeMemory bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace korvel
