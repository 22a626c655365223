/*
 * Moves the shared clock one frame per Advance call.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::Advance(double realSeconds) {
    unscaledDeltaTime_ = static_cast<float>(realSeconds);
    unscaledTime_ += realSeconds;
    // Capped before scaling: 0.5 real seconds at scale 2 give about 0.667.
    deltaTime_ = std::min(unscaledDeltaTime_, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
}

}  // namespace engine
