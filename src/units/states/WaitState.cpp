/*
 * Parks a unit by switching its agent off for as long as the state lasts.
 */
#include "units/states/WaitState.h"

#include "engine/nav/NavMeshAgent.h"
#include "units/Unit.h"

namespace game {

void WaitState::OnEnter() {
    if (engine::NavMeshAgent* agent = unit().Agent()) {
        agent->SetEnabled(false);
        agent->SetVelocity(glm::vec3(0));
    }
    UnitState::OnEnter();
}

engine::Routine WaitState::Update() {
    co_return;
}

// Leaves the agent enabled, so the next state can give it a destination.
void WaitState::OnExit() {
    UnitState::OnExit();
    if (engine::NavMeshAgent* agent = unit().Agent()) agent->SetEnabled(true);
}

}  // namespace game
