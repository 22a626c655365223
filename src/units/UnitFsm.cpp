/*
 * Turns a unit's behaviour into named animations. currentState_ changes together with the
 * animation, in SetState and Rest, and Recoil relies on it to keep the flinch off a dead or
 * dragged body. SetSpeed drives the dust as well as the animator.
 */
#include "units/UnitFsm.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"

namespace game {

std::string_view UnitFsm::StateName(State state) {
    switch (state) {
        case State::Default:
            return "Default";
        case State::Attack:
            return "Attack";
        case State::Dead:
            return "Dead";
        case State::Dragged:
            return "Dragged";
    }
    return "Default";
}

int UnitFsm::Speed() {
    static const int id = engine::Animator::StringToHash("speed");
    return id;
}

void UnitFsm::Awake() {
    Fsm::Awake();
    currentState_ = State::Default;
}

void UnitFsm::SetState(State state, float time) {
    currentState_ = state;
    Fsm::SetState(StateName(state), time);
}

void UnitFsm::Rest() {
    currentState_ = State::Default;
    if (engine::Animator* animator = anim()) animator->RestPose(StateName(State::Default));
}

void UnitFsm::SetSpeed(float normalizedSpeed) {
    if (engine::Animator* animator = anim()) animator->SetFloat(Speed(), normalizedSpeed);
    // A puff every few steps at full pace, none standing still.
    const float rate = normalizedSpeed > 0.3f ? 7 * normalizedSpeed : 0;
    // A normalized speed of 0.5 gives 7 * 0.5 = 3.5, and 0.3 gives 0. dustRate_ starts at -1,
    // below either, so the first rate is passed on even when it is 0.
    if (dust && rate != dustRate_) {
        dustRate_ = rate;
        dust->SetRateOverTime(rate);
    }
}

void UnitFsm::Recoil() {
    if (currentState_ == State::Dead || currentState_ == State::Dragged) return;
    engine::Animator* animator = anim();
    if (animator && !animator->IsOverlayPlaying()) animator->PlayOverlay("Hit");
}

void UnitFsm::OnAnimationEvent(std::string_view function) {
    if (function == "OnAttackEvent") OnAttackEvent();
}

}  // namespace game
