/*
 * Checks linear remapping between intervals, with and without clamping, and then random draws from
 * integer and float ranges. The range tests seed the shared generator first, so their samples
 * repeat from run to run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "foundation/Range.h"
#include "foundation/StaticMath.h"

using game::FloatRange;
using game::RangeInt;
using game::StaticMath;

namespace {

TEST(StaticMathTest, RemapAndRemapClamped) {
    struct Case {
        float value, fromMin, fromMax, toMin, toMax;
        float remapped, clamped;
    };
    // For the first row 15 / 10 = 1.5 of the way, which clamping cuts to 1. In the last, 2.5 is a
    // quarter of the way from 1 to -1: 1 - 0.25 * 2 = 0.5.
    const Case cases[] = {
        {15, 0, 10, 0, 1, 1.5f, 1},       {-5, 0, 10, 0, 1, -0.5f, 0},
        {5, 0, 10, 2, 4, 3, 3},           {5, 10, 0, 0, 1, 0.5f, 0.5f},  // a reversed from-interval
        {2.5f, 0, 10, 1, -1, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_FLOAT_EQ(StaticMath::Remap(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax),
                        c.remapped);
        EXPECT_FLOAT_EQ(StaticMath::RemapClamped(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax),
                        c.clamped);
    }
    // An empty from-interval maps to toMin instead of dividing by zero.
    EXPECT_EQ(StaticMath::RemapClamped(3, 4, 4, 2, 8), 2);
    EXPECT_EQ(StaticMath::RemapClamped(9, 4, 4, 2, 8), 2);
}

TEST(RangeTest, IntegerDrawsExcludeTheUpperBound) {
    engine::Random::InitState(3);
    const RangeInt coins(5, 10);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(coins.RandomValue());
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
    // With equal bounds the half-open interval holds no integer, so the draw returns the bound
    // itself.
    const RangeInt fixed(7, 7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fixed.RandomValue(), 7);
}

TEST(RangeTest, FloatDrawsStayInsideBothEnds) {
    engine::Random::InitState(4);
    const FloatRange single(0.5f);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(single.RandomValue(), 0.5f);
    const FloatRange pitch(0.8f, 1.2f);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float low = 2, high = 0;
    for (int i = 0; i < 2000; ++i) {
        const float v = pitch.RandomValue();
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, 0.8f);
    EXPECT_LE(high, 1.2f);
    // The range is 0.4 wide, so coming within 0.01 of each end shows that the draws cover all of
    // it.
    EXPECT_LT(low, 0.81f);
    EXPECT_GT(high, 1.19f);
}

}  // namespace
