#pragma once
// The one seedable random source of the engine (xoshiro128**, so a seed gives the same numbers
// on every platform). --seed sets it at start.
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Whole number in [minInclusive, maxExclusive); minInclusive when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Float in [0, 1], both ends included.
    static float Value();
    // Uniform point inside the unit circle (radius <= 1).
    static glm::vec2 InsideUnitCircle();
    static std::uint32_t NextUInt();
};

}  // namespace engine
