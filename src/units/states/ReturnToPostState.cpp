/*
 * Sends a guard back to its post at a raised speed and lets StandAtPost finish the way.
 */
#include "units/states/ReturnToPostState.h"

#include <algorithm>

#include "engine/nav/NavMeshAgent.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"
#include "units/UnitStateMachine.h"

namespace game {

void ReturnToPostState::OnEnter() {
    Unit& u = unit();
    // The old target is dropped, so the next state does not take up the finished fight again.
    u.target.Reset();
    if (UnitFsm* fsm = u.Fsm()) fsm->SetState(UnitFsm::State::Default, 0.2f);
    if (engine::NavMeshAgent* agent = u.Agent()) {
        agent->SetEnabled(true);
        agent->SetIsStopped(false);
        // Fast enough to be back before the next phase is prepared, never slower than a walk.
        const float speed = u.DistanceFromPost() / Unit::PostReturnSeconds;
        agent->SetSpeed(std::max(u.MoveSpeed().CurrentValue(), speed));
        if (const Unit::GuardPost* post = u.Post()) agent->SetDestination(post->position);
    }
    UnitState::OnEnter();
}

engine::Routine ReturnToPostState::Update() {
    Unit& u = unit();
    while (u.DistanceFromPost() > ArriveDistance) co_await engine::NextFrame{};
    u.StandAtPost();
}

// Puts back the unit's own speed, which OnEnter may have raised; without this the guard would go
// on hurrying in its next state.
void ReturnToPostState::OnExit() {
    UnitState::OnExit();
    if (engine::NavMeshAgent* agent = unit().Agent())
        agent->SetSpeed(unit().MoveSpeed().CurrentValue());
}

}  // namespace game
