/*
 * Carries a unit from the moment of death to its despawn, with one tween keeping the time.
 */
#include "units/states/DeadState.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"

namespace game {

void DeadState::OnEnter() {
    Unit& u = unit();
    if (engine::NavMeshAgent* agent = u.Agent()) {
        agent->SetEnabled(false);
        agent->SetVelocity(glm::vec3(0));
    }
    if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Dead, 0.2f);
    UnitState::OnEnter();
}

engine::Routine DeadState::Update() {
    Unit& u = unit();
    engine::Tween shrink = engine::Tweens::Scale(u.transform(), 0.0f, ShrinkDuration)
                               .SetEase(engine::Ease::InQuad)
                               .SetDelay(DelayBeforeShrink);
    // Completion covers the delay as well as the shrink, 2 + 0.8 = 2.8 s, so Despawn finds the
    // unit at zero size.
    co_await shrink.Completion();
    u.Despawn();
}

}  // namespace game
