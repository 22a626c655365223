#pragma once
// Prefetch: asks for bytes ahead of their use, for loops over many objects spread over the heap
// (an army's animators, its tweens). A hint: what the code does stays the same.
#include <cstddef>

namespace engine {

// Every cache line of [p, p + bytes). Inlined at once, before the compiler judges functions: one
// made of nothing but hints counts as doing nothing, and its calls would be left out.
[[gnu::always_inline]] inline void Prefetch(const void* p, std::size_t bytes) {
    constexpr std::size_t kLine = 64;
    const char* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < bytes; at += kLine) __builtin_prefetch(c + at);
}

}  // namespace engine
