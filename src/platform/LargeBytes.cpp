#include "LargeBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace korvel {

namespace {

// The size of a large page; memory aligned to it and asked for in whole ones can be backed by them.
constexpr size_t LargePage = size_t{2} << 20;

} // namespace

void TLargeFree::operator()(char* bytes) const {
    std::free(bytes);
}

TLargeMemory AllocateLarge(size_t& capacity) {
    char* bytes = nullptr;
    if (capacity >= LargePage) {
        capacity = (capacity + LargePage - 1) / LargePage * LargePage;
        bytes = static_cast<char*>(std::aligned_alloc(LargePage, capacity));
#if defined(MADV_HUGEPAGE)
        // Only advice: where large pages are not to be had, ordinary ones serve.
        if (bytes != nullptr) ::madvise(bytes, capacity, MADV_HUGEPAGE);
#endif
    } else {
        bytes = static_cast<char*>(std::malloc(std::max<size_t>(capacity, 1)));
    }
    if (bytes == nullptr) throw std::bad_alloc();
    return TLargeMemory(bytes);
}

void TLargeBytes::Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    capacity = std::max(capacity, capacity_ * 2);
    TLargeMemory bytes = AllocateLarge(capacity);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

bool TLargeBytes::AppendAll(int fd, size_t expected) {
    // One byte more than expected, so that the end is seen without growing.
    Reserve(std::max<size_t>(size_ + expected + 1, 1 << 16));
    for (;;) {
        if (size_ == capacity_) Reserve(capacity_ * 2);
        const ssize_t got = ::read(fd, bytes_.get() + size_, capacity_ - size_);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        size_ += static_cast<size_t>(got);
    }
}

} // namespace korvel
