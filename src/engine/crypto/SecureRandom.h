#pragma once
// Cryptographically secure random bytes from the operating system's generator (through the
// system crypto library). Not the seedable game Random: salts and initialisation vectors must
// never repeat between runs.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class SecureRandom {
public:
    // Throws std::runtime_error when the generator cannot deliver (never silently weak bytes).
    static void Fill(std::span<std::uint8_t> out);
    static std::vector<std::uint8_t> Bytes(std::size_t count);
};

}  // namespace engine
