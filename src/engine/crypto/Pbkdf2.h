#pragma once
// PBKDF2 (RFC 2898) with HMAC-SHA1 as the pseudo-random function.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// The first `length` bytes of PBKDF2-HMAC-SHA1(password, salt, iterations). Throws
// std::runtime_error only when the system library fails (out of memory).
std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password,
                                         std::span<const std::uint8_t> salt, int iterations,
                                         std::size_t length);

}  // namespace engine
