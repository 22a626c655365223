/*
 * Turns a tween's progress into the fraction by which TweenManager::Goto mixes its start and end
 * values. Evaluate is a stateless switch with a closed formula per curve; the bounce and elastic
 * cases lean on the two helpers above it. In-out curves built from two formulas change over at t =
 * 0.5, where both give 0.5. Back and elastic results can leave 0 to 1, so a setter may see values
 * past either end.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas joined where they touch 1. As k is d squared, the first reaches 1 at t = 1 / d;
// the later ones dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the second applies: t becomes about
// -0.0455, and 7.5625 * 0.00207 + 0.75 gives about 0.766.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// Phase shift of an elastic swing: the curve must pass through its end value.
// An elastic ease's amplitude (at least 1), its period (defaultPeriod when none is set) and the
// phase shift that starts its swing from rest.
struct Elastic {
    float a, p, s;
};
Elastic ElasticOf(float parameter, float period, float defaultPeriod) {
    // Evaluate's default parameter of -1 also ends up as 1 here. The floor keeps 1 / a within the
    // domain of asin.
    const float a = parameter < 1 ? 1 : parameter;
    const float p = period > 0 ? period : defaultPeriod;
    // Chosen so that a * sin(s * kTwoPi / p) is 1. With a = 2 and p = 0.3, asin(0.5) is a twelfth
    // of a turn, so s = 0.025; at a = 1 it is a quarter period.
    return {a, p, a <= 1 ? p / 4 : p / kTwoPi * std::asin(1 / a)};
}

}  // namespace

float Evaluate(Ease ease, float t, float parameter, float period) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2 * t * t;
            return -0.5f * ((2 * t - 1) * (2 * t - 3) - 1);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * (u * u * u + 2);
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = 2 * t - 2;
            return 1 - 0.5f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * (u * u * u * u * u + 2);
        }
        case Ease::InExpo:
            // The bare power is still 2^-10, about 0.001, at t = 0, so the start is pinned to 0.
            return t <= 0 ? 0 : std::exp2(10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5f) return 0.5f * std::exp2(20 * t - 10);
            return 1 - 0.5f * std::exp2(-20 * t + 10);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            const float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InBack: {
            // Only a negative parameter picks the default; 0 is kept and gives a plain cubic. With
            // the default, t = 0.5 yields about -0.088.
            const float s = parameter < 0 ? kDefaultOvershoot : parameter;
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            const float s = parameter < 0 ? kDefaultOvershoot : parameter;
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is raised to make up: with the
            // default, the dip stays near 0.1, as in InBack.
            const float s = (parameter < 0 ? kDefaultOvershoot : parameter) * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return 0.5f * u * u * ((s + 1) * u - s);
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InElastic: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            const auto [a, p, s] = ElasticOf(parameter, period, 0.3f);
            const float u = t - 1;
            return -(a * std::exp2(10 * u) * std::sin((u - s) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            const auto [a, p, s] = ElasticOf(parameter, period, 0.3f);
            return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            const auto [a, p, s] = ElasticOf(parameter, period, 0.45f);
            // Both halves run on the doubled clock u = 2t - 1.
            const float u = 2 * t - 1;
            // At u = 0 the swing is -1 / a, so both halves meet at 0.5 for any amplitude.
            const float swing = std::sin((u - s) * kTwoPi / p);
            if (u < 0) return -0.5f * a * std::exp2(10 * u) * swing;
            return 0.5f * a * std::exp2(-10 * u) * swing + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1 - OutBounce(1 - 2 * t));
            return 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value that is no enumerator; it then plays as Linear.
    return t;
}

}  // namespace engine
