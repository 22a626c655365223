#pragma once
// Colours are linear RGBA in [0, 1] held in a glm::vec4 (r, g, b, a).
#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

using Color = glm::vec4;

namespace colors {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kYellow{1, 0.92f, 0.016f, 1};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace colors

// 0xRRGGBB (alpha 1) or 0xRRGGBBAA with hasAlpha.
constexpr Color ColorFromHex(std::uint32_t hex, bool hasAlpha = false) {
    if (!hasAlpha) hex = (hex << 8) | 0xFFu;
    return {((hex >> 24) & 0xFF) / 255.0f, ((hex >> 16) & 0xFF) / 255.0f,
            ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f};
}

}  // namespace engine
