/*
 * Fills buffers with random bytes from OpenSSL's generator, throwing when it reports failure.
 */
#include "engine/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace engine {

void SecureRandom::Fill(std::span<std::uint8_t> out) {
    // An empty span may hold a null pointer, so it never reaches the library.
    if (out.empty()) return;
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
        throw std::runtime_error("the secure random source failed");
}

std::vector<std::uint8_t> SecureRandom::Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    Fill(bytes);
    return bytes;
}

}  // namespace engine
