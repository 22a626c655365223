#pragma once
// Frame time. The platform advances the clock once per frame (FrameLoop::Step); headless runs
// advance it by a fixed step, so every run is deterministic.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of the current frame (unscaled delta, capped by MaximumDeltaTime, times
    // TimeScale).
    static float DeltaTime() { return deltaTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since start (sum of DeltaTime), and real seconds since start.
    static double GameTime() { return time_; }
    static double UnscaledTime() { return unscaledTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames stepped since start; the first frame is frame 1.
    static std::int64_t FrameCount() { return frameCount_; }
    // Frames per second the platform aims for; also the headless fixed step (1 / rate).
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }
    static float MaximumDeltaTime() { return maximumDeltaTime_; }

    // Called by the frame loop only.
    static void Advance(double realSeconds);
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline std::int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace engine
