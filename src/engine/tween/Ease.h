#pragma once
// Ease curves: how a tween's progress (0 at its start, 1 at its end) maps onto its value.
// The standard Penner set; every curve maps 0 to 0 and 1 to 1.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of every tween that is not given one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the back curves swing past their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic curves: amplitude of the swing (values below 1 count as 1, the curve's own reach) and
// period as a fraction of the tween's duration (0 picks 0.3, or 0.45 for in-out).
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultPeriod = 0.0f;

// `parameter` is the overshoot of the back curves and the amplitude of the elastic ones; other
// curves ignore it and `period`. Pass a negative parameter for the curve's default.
float Evaluate(Ease ease, float t, float parameter = -1.0f, float period = kDefaultPeriod);

}  // namespace engine
