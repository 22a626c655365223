#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Empty when the text is not Base64. ASCII whitespace anywhere is skipped (text written by
    // hand or by other tools may carry a line break); otherwise the text must be whole groups of
    // four characters of the standard alphabet, with "=" padding only at the end.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
