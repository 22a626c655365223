#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseSamples {
    Ease ease;
    std::array<float, 3> at;  // at t = 0.25, 0.5, 0.75
};

// Reference values worked out separately from the closed forms of each curve (sine as cosines,
// powers as t^n, expo as powers of two, elastic with its 2pi/3 and 2pi/4.5 frequencies, bounce
// as its four parabolas), not from the engine's code.
constexpr EaseSamples kSamples[] = {
    {Ease::Linear, {0.2500000f, 0.5000000f, 0.7500000f}},
    {Ease::InSine, {0.0761205f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, {0.1464466f, 0.5000000f, 0.8535534f}},
    {Ease::InQuad, {0.0625000f, 0.2500000f, 0.5625000f}},
    {Ease::OutQuad, {0.4375000f, 0.7500000f, 0.9375000f}},
    {Ease::InOutQuad, {0.1250000f, 0.5000000f, 0.8750000f}},
    {Ease::InCubic, {0.0156250f, 0.1250000f, 0.4218750f}},
    {Ease::OutCubic, {0.5781250f, 0.8750000f, 0.9843750f}},
    {Ease::InOutCubic, {0.0625000f, 0.5000000f, 0.9375000f}},
    {Ease::InQuart, {0.0039062f, 0.0625000f, 0.3164062f}},
    {Ease::OutQuart, {0.6835938f, 0.9375000f, 0.9960938f}},
    {Ease::InOutQuart, {0.0312500f, 0.5000000f, 0.9687500f}},
    {Ease::InQuint, {0.0009766f, 0.0312500f, 0.2373047f}},
    {Ease::OutQuint, {0.7626953f, 0.9687500f, 0.9990234f}},
    {Ease::InOutQuint, {0.0156250f, 0.5000000f, 0.9843750f}},
    {Ease::InExpo, {0.0055243f, 0.0312500f, 0.1767767f}},
    {Ease::OutExpo, {0.8232233f, 0.9687500f, 0.9944757f}},
    {Ease::InOutExpo, {0.0156250f, 0.5000000f, 0.9843750f}},
    {Ease::InCirc, {0.0317542f, 0.1339746f, 0.3385622f}},
    {Ease::OutCirc, {0.6614378f, 0.8660254f, 0.9682458f}},
    {Ease::InOutCirc, {0.0669873f, 0.5000000f, 0.9330127f}},
    {Ease::InBack, {-0.0641366f, -0.0876975f, 0.1825903f}},
    {Ease::OutBack, {0.8174097f, 1.0876975f, 1.0641366f}},
    {Ease::InOutBack, {-0.0996818f, 0.5000000f, 1.0996818f}},
    {Ease::InElastic, {-0.0055243f, -0.0156250f, 0.0883883f}},
    {Ease::OutElastic, {0.9116117f, 1.0156250f, 1.0055243f}},
    {Ease::InOutElastic, {0.0119694f, 0.5000000f, 0.9880306f}},
    {Ease::InBounce, {0.0273438f, 0.2343750f, 0.5273438f}},
    {Ease::OutBounce, {0.4726562f, 0.7656250f, 0.9726562f}},
    {Ease::InOutBounce, {0.1171875f, 0.5000000f, 0.8828125f}},
};

TEST(EaseTest, EveryCurveMatchesItsReferenceAndKeepsItsEnds) {
    static_assert(std::size(kSamples) == static_cast<int>(Ease::InOutBounce) + 1,
                  "every ease has samples");
    for (const EaseSamples& s : kSamples) {
        SCOPED_TRACE(static_cast<int>(s.ease));
        EXPECT_NEAR(Evaluate(s.ease, 0.25f), s.at[0], 2e-6f);
        EXPECT_NEAR(Evaluate(s.ease, 0.5f), s.at[1], 2e-6f);
        EXPECT_NEAR(Evaluate(s.ease, 0.75f), s.at[2], 2e-6f);
        EXPECT_NEAR(Evaluate(s.ease, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(s.ease, 1), 1, 1e-6f);
    }
}

TEST(EaseTest, BackOvershootAndElasticShapeAreSettable) {
    // No overshoot turns in-back into a plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0), 0.125f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, kDefaultOvershoot), 1.0876975f, 1e-6f);
    // Amplitudes up to 1 give the standard swing (the end popup asks for 0.1); a larger one
    // swings further.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.5f, 0.1f), 1.0156250f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.1f, 0.1f), Evaluate(Ease::OutElastic, 0.1f), 1e-6f);
    EXPECT_GT(std::abs(Evaluate(Ease::OutElastic, 0.1f, 3) - 1),
              std::abs(Evaluate(Ease::OutElastic, 0.1f) - 1));
    // Period as a fraction of the duration: one swing of 0.5 is slower than the default 0.3.
    const float p = 0.5f;
    const float s = p / 4;
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.3f, 1, p),
                std::exp2(-3.0f) * std::sin((0.3f - s) * 2 * 3.14159265f / p) + 1, 1e-5f);
}

}  // namespace
