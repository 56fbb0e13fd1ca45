#pragma once
// Replaces the global allocator with one that counts, so a benchmark can report allocations per
// operation. Include it in exactly one file of a benchmark binary.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

// Kept out of line so the compiler does not pair the inlined malloc with delete's free.
__attribute__((noinline)) void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The other forms, so that every allocation and its release go through one pair: a sanitizer's
// own form of one beside our free in the other reads as a mismatch (the standard library's
// temporary buffers take the no-throw form).
__attribute__((noinline)) void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
__attribute__((noinline)) void* operator new[](std::size_t n) {
    return ::operator new(n);
}
__attribute__((noinline)) void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return ::operator new(n, tag);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t& tag) noexcept {
    ::operator delete(p, tag);
}
