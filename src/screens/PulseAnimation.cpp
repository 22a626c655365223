/*
 * Takes the scale found on enabling as the resting one, pulses up from it and restores it on
 * disabling.
 */
#include "screens/PulseAnimation.h"

#include "engine/core/GameObject.h"

namespace game {

void PulseAnimation::OnEnable() {
    restScale_ = transform().LocalScale();
    // Yoyo plays every second loop backwards, so a full pulse takes two halfPeriods, 1.1 seconds
    // by default.
    pulse_ = engine::Tweens::Scale(transform(), restScale_ * peakScale, halfPeriod)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void PulseAnimation::OnDisable() {
    pulse_.Kill();
    transform().SetLocalScale(restScale_);
}

}  // namespace game
