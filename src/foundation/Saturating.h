#pragma once
// Money, prices and counters are 32-bit whole numbers, as the save files keep them. Sums and
// products of them stop at the limits of that range instead of overflowing: a player at the
// most gems the file can hold keeps that many after another win.
#include <cstdint>
#include <limits>

namespace game {

constexpr std::int32_t Saturate(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return Saturate(std::int64_t{a} + b);
}

// base + count x step, each a 32-bit number: never overflows 64 bits.
constexpr std::int32_t SaturatingMulAdd(std::int32_t base, std::int32_t count, std::int32_t step) {
    return Saturate(std::int64_t{base} + std::int64_t{count} * step);
}

}  // namespace game
