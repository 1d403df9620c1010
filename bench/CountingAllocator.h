#pragma once

// Replaces the program's operator new and delete with ones that count allocations, so a benchmark
// can report how many a frame makes. Include it in exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace QuillfenBench {

inline std::atomic<long> g_allocations{0};

inline long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace QuillfenBench

// GCC mistakes the malloc/free pairing for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    QuillfenBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
