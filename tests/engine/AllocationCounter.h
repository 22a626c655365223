#pragma once
// Counts heap allocations made through operator new, to prove that steady-state frames allocate
// nothing. Replaces the global operator new / delete: include it in exactly one source file of a
// test executable.
#include <atomic>
#include <cstdlib>
#include <new>

namespace test_alloc {
inline std::atomic<long> count{0};
}  // namespace test_alloc

// The replacements pair malloc with free by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    test_alloc::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// Over-aligned types (cache-line aligned records) come through these.
void* operator new(std::size_t size, std::align_val_t align) {
    test_alloc::count.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
// The standard library's temporary buffers (std::stable_sort and friends) ask without throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    test_alloc::count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// Allocations made while `f` runs.
template <class F>
long AllocationsDuring(F&& f) {
    const long before = test_alloc::count.load();
    f();
    return test_alloc::count.load() - before;
}
