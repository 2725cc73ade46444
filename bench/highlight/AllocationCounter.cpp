/*
 * Replaces the global operator new so that each call bumps a counter before taking memory from
 * malloc, which AllocationCount reads; the deletes hand blocks back to free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

size_t allocations = 0;

} // namespace

size_t AllocationCount() {
    return allocations;
}

void* operator new(std::size_t size) {
    ++allocations;
    // A zero-byte request asks malloc for one byte, since new must return a distinct non-null
    // pointer.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
