#pragma once
// Fnv1a: a quick 64-bit hash of bytes (FNV-1a), for telling whether what a cached result was
// made from has changed. Not for security: anyone can make two inputs with one hash.
#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr std::uint64_t kFnv1aSeed = 14695981039346656037ull;

// Hashes `size` bytes into `hash` (start from kFnv1aSeed; chain calls to hash several pieces).
inline std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = kFnv1aSeed) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace engine
