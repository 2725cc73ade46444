// Counts the allocations of the whole process (operator new is replaced), so that a benchmark
// can show that its loop allocates nothing.
#pragma once

#include <cstddef>

size_t AllocationCount();
