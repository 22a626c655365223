/*
 * Forwards speed and cross-fade requests to one cached Animator; while none has been found they do
 * nothing and IsPlaying answers false.
 */
#include "units/Fsm.h"

#include "engine/anim/Animator.h"

namespace game {

void Fsm::Awake() {
    anim_ = GetComponentInChildren<engine::Animator>();
}

bool Fsm::IsPlaying() const {
    return anim_ && anim_->IsPlaying();
}

void Fsm::SetAnimatorSpeed(float speed) {
    if (anim_) anim_->SetSpeed(speed);
}

void Fsm::SetState(std::string_view state, float time) {
    if (!anim_) anim_ = GetComponentInChildren<engine::Animator>();
    if (anim_) anim_->CrossFade(state, time);
}

}  // namespace game
