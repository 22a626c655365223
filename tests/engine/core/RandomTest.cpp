/*
 * Checks the random generator for repeatability, exact bounds and even spread. Each test seeds the
 * shared generator first, so its draws are the same on every run and the statistical limits cannot
 * fail by chance now and then.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(RandomTest, SameSeedSameNumbers) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) v.push_back(Random::Value());
        // An integer draw at the end checks that the seed governs this overload too.
        v.push_back(static_cast<float>(Random::Range(0, 1000)));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(RandomTest, IntegerRangeExcludesItsUpperBound) {
    Random::InitState(1);
    struct Case {
        int min, max;
        std::set<int> all;
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2}},
        {-2, 1, {-2, -1, 0}},
        {4, 4, {4}},
        {9, 2, {9}},  // an empty range gives its minimum
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        // With at most three possible values, 500 draws make a missed one very unlikely, so the
        // set must match exactly.
        for (int i = 0; i < 500; ++i) seen.insert(Random::Range(c.min, c.max));
        EXPECT_EQ(seen, c.all) << c.min << ".." << c.max;
    }
    // The width of this range, 4294967295, does not fit an int, so a plain max - min would
    // overflow.
    for (int i = 0; i < 500; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatDrawsStayInTheirClosedRanges) {
    Random::InitState(2);
    float low = 1, high = 0;
    int belowHalf = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 1);
        low = std::min(low, v);
        high = std::max(high, v);
        belowHalf += v < 0.5f;
        const float r = Random::Range(-3.0f, -1.0f);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, -1);
        EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    // The count has a standard deviation of 50 around 5000, so 300 is six of them.
    EXPECT_NEAR(belowHalf, 5000, 300);
}

TEST(RandomTest, PointsInsideTheUnitCircleFillIt) {
    Random::InitState(3);
    int quadrants[4] = {};
    int inner = 0;
    for (int i = 0; i < 4000; ++i) {
        const glm::vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1 + 1e-6f);
        // A negative x adds 1 and a negative y adds 2, giving each quadrant its own index from 0
        // to 3.
        ++quadrants[(p.x < 0) + 2 * (p.y < 0)];
        inner += glm::dot(p, p) < 0.25f;  // radius 0.5 holds a quarter of the area
    }
    for (int q : quadrants) EXPECT_NEAR(q, 1000, 150);
    EXPECT_NEAR(inner, 1000, 150);
}

}  // namespace
