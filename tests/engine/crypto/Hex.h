/*
 * Turns hex text into bytes and back for the test vectors.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/* Reads two digits at a time, so a single digit left at the end is ignored: "abc" gives one byte,
   ab. */
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        /* High half first: 0x3f becomes "3f". */
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}
