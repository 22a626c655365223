#pragma once
// Ranges in which designers enter a minimum and a maximum, with random draws from them.
#include <cstdint>

#include "engine/core/Random.h"

namespace game {

// No ordering between min and max is enforced.
struct FloatRange {
    float min = 0;
    float max = 0;
    FloatRange() = default;
    explicit FloatRange(float value) : min(value), max(value) {}
    FloatRange(float minValue, float maxValue) : min(minValue), max(maxValue) {}
    // Uniform in [min, max], both ends included.
    float RandomValue() const { return engine::Random::Range(min, max); }
};

template <class T>
class Range {
public:
    T min{};
    T max{};
    Range() = default;
    Range(T minValue, T maxValue) : min(minValue), max(maxValue) {}
    virtual ~Range() = default;
    virtual T RandomValue() const = 0;
};

class RangeInt : public Range<std::int32_t> {
public:
    using Range::Range;
    // A whole number from min up to but excluding max; min when the two are equal.
    std::int32_t RandomValue() const override { return engine::Random::Range(min, max); }
};

// The game reads it only through min and max.
class RangeFloat : public Range<float> {
public:
    using Range::Range;
    float RandomValue() const override { return engine::Random::Range(min, max); }
};

}  // namespace game
