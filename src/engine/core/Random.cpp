/*
 * Steps one shared 128-bit state and derives each draw from it, so results depend on the seed and
 * on the order of all calls.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
std::uint32_t state[4];

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// splitmix32 spreads a small seed over the whole state.
std::uint32_t SplitMix(std::uint32_t& x) {
    std::uint32_t z = (x += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

// Seeds the state at static initialization; left all zero, it would yield zeros forever.
struct Seeder {
    Seeder() { Random::InitState(12345); }
} seeder;
}  // namespace

void Random::InitState(std::uint32_t seed) {
    for (auto& s : state) s = SplitMix(seed);
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the full int range overflows an int. For Range(0, 10), a draw of
    // 0x80000000 picks 5.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for game use and never reaches the bound.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(pick));
}

float Random::Value() {
    // The top 24 bits fit a float exactly, and 0xFFFFFF gives exactly 1.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Value() * 6.28318530718f;
    // The square root spreads points evenly by area: a quarter of them fall within radius 0.5,
    // which covers a quarter of the circle.
    const float radius = std::sqrt(Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace engine
