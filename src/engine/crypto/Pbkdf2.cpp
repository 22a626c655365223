/*
 * Derives a key from a password and salt with OpenSSL's PBKDF2 and turns a library failure into an
 * exception.
 */
#include "engine/crypto/Pbkdf2.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace engine {

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password,
                                         std::span<const std::uint8_t> salt, int iterations,
                                         std::size_t length) {
    std::vector<std::uint8_t> key(length);
    // The library returns 1 on success. It takes lengths as int, so each of the three must fit.
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                               static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                               key.data()) != 1)
        throw std::runtime_error("key derivation failed");
    return key;
}

}  // namespace engine
